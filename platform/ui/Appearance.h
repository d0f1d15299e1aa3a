#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace platform::ui {

enum class ColorScheme { Light, Dark };

// 0xRRGGBB in the low 24 bits to an opaque sRGB colour; the top byte is ignored.
QColor rgb(quint32 value);

// Picks the value of a light/dark pair for a scheme.
inline quint32 pick(quint32 light, quint32 dark, ColorScheme scheme) {
    return scheme == ColorScheme::Dark ? dark : light;
}

// The light or dark appearance every view resolves its colours against. It follows the desktop
// unless the application forces one (the display forces dark for its board windows and setup
// window). Colours are never cached per appearance: a change notifies every binding that reads
// `dark`, and they resolve again.
class Appearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(bool forced READ isForced NOTIFY changed)

public:
    static Appearance *instance();
    // QML takes the process-wide instance; the engine never owns it.
    static Appearance *create(QQmlEngine *, QJSEngine *);

    ColorScheme scheme() const;
    bool isDark() const { return scheme() == ColorScheme::Dark; }
    bool isForced() const { return m_forced.has_value(); }

    // A forced scheme wins over the desktop's; nullopt follows the desktop again.
    void force(std::optional<ColorScheme> scheme);

    // The desktop's scheme, read from the application palette: a dark window colour means dark.
    // Anything that cannot be read counts as light.
    static ColorScheme systemScheme();

    QColor resolve(quint32 light, quint32 dark) const { return rgb(pick(light, dark, scheme())); }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Appearance(QObject *parent = nullptr);
    std::optional<ColorScheme> m_forced;
    ColorScheme m_system = ColorScheme::Light;
};

} // namespace platform::ui
