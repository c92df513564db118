# The download workers (pure: tested without a window) and the window's
# download handlers. Included by app/ before the window's parts are gathered.
target_sources(lirra_download_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/download_search.cpp ${CMAKE_CURRENT_LIST_DIR}/download_search.h
  ${CMAKE_CURRENT_LIST_DIR}/lyrics_download.cpp ${CMAKE_CURRENT_LIST_DIR}/lyrics_download.h
  ${CMAKE_CURRENT_LIST_DIR}/cover_download.cpp ${CMAKE_CURRENT_LIST_DIR}/cover_download.h
)

lirra_window_part(lirra_download_window
  ${CMAKE_CURRENT_LIST_DIR}/download_handlers.cpp
)
target_link_libraries(lirra_download_window PUBLIC lirra_download_core lirra_cover_core)
