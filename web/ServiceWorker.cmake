# Writes the service worker, Site/sw.js, from Template: the cache's name
# from Version and the SHA-256 of the page's files (the first 16 hex digits),
# and the list of those files. Run as a script by web/CMakeLists.txt once
# every file of the page is built:
#   cmake -DSite=... -DTemplate=... -DVersion=... -DFiles=a,b -P ServiceWorker.cmake
string(REPLACE "," ";" Files "${Files}")
set(Hashes "")
set(List "'./'")
foreach(File IN LISTS Files)
  file(SHA256 ${Site}/${File} Hash)
  string(APPEND Hashes "${File} ${Hash}\n")
  string(APPEND List ", '${File}'")
endforeach()
string(SHA256 SiteHash "${Hashes}")
string(SUBSTRING ${SiteHash} 0 16 SITE_HASH)
set(KIVOTEL_VERSION ${Version})
set(SITE_FILES ${List})
configure_file(${Template} ${Site}/sw.js.new @ONLY)
# Rewritten only when it changes: the browser takes any other bytes for a
# new version.
file(COPY_FILE ${Site}/sw.js.new ${Site}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${Site}/sw.js.new)
