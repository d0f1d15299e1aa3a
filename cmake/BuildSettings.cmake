# The settings a build is made with (where it is distributed from, which deployments it talks to),
# written into one generated header, BuildConfig.h, that the few sources needing them include.

set(CORVANTA_INSTALL_SOURCE "development" CACHE STRING
    "Where this build is distributed from: testFlight, appStore, development or unknown")
set_property(CACHE CORVANTA_INSTALL_SOURCE PROPERTY STRINGS testFlight appStore development unknown)

set(CORVANTA_DEFAULT_BASE_URL "https://api.corvanta.app" CACHE STRING "The production platform's API origin")

# The two deployments of the platform that staff builds talk to. The production API origin is the
# platform SDK's own (CORVANTA_DEFAULT_BASE_URL).
set(CORVANTA_STAFF_PRODUCTION_HOST "admin.corvanta.app" CACHE STRING "The production administration host")
set(CORVANTA_STAFF_PRODUCTION_FACEBOOK_APP_ID "271828182845904" CACHE STRING "The production Facebook app id (15 digits)")
set(CORVANTA_STAFF_PRODUCTION_FACEBOOK_CONFIG_ID "3141592653589793" CACHE STRING
    "The production Facebook login configuration id (16 digits)")
set(CORVANTA_STAFF_NEXT_BASE_URL "https://api.next.corvanta.app" CACHE STRING "The next deployment's API base URL (https)")
set(CORVANTA_STAFF_NEXT_HOST "admin.next.corvanta.app" CACHE STRING "The next deployment's administration host")
set(CORVANTA_STAFF_NEXT_FACEBOOK_APP_ID "161803398874989" CACHE STRING "The next Facebook app id (15 digits)")
set(CORVANTA_STAFF_NEXT_FACEBOOK_CONFIG_ID "1414213562373095" CACHE STRING
    "The next Facebook login configuration id (16 digits)")

# A beta build names the deployment it is made for ("next" or "production"); empty for other builds.
set(CORVANTA_STAFF_BETA_SERVER "" CACHE STRING "The deployment a beta staff build is made for (next, production or empty)")

# The host of Facebook's OAuth dialog.
set(CORVANTA_FACEBOOK_WEB_HOST "www.facebook.com" CACHE STRING "The host of Facebook's OAuth dialog")

# The consumer web site's origin: event links on posters (and, later, the join link and slides).
set(CORVANTA_CONSUMER_SITE_ORIGIN "https://corvanta.com" CACHE STRING "The consumer web site's https origin")

set(CORVANTA_CONFIG_INCLUDE_DIR ${CMAKE_BINARY_DIR}/config)

function(corvanta_write_build_config)
  # The stand-in's demo fixtures, for the end-to-end tests of the client modules.
  set(CORVANTA_STANDIN_FIXTURES ${CMAKE_SOURCE_DIR}/tools/standin/fixtures)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildConfig.h.in ${CORVANTA_CONFIG_INCLUDE_DIR}/BuildConfig.h @ONLY)
endfunction()
