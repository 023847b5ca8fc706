# Makes a SCORM package of the page: the files of site/ and an imsmanifest.xml
# with seven items, the whole program and one per exercise (index.html?part=N).
#   cmake -DVERSION=1.2|2004 -DSITE=site/ -DSTAGE=folder -DOUT=x.zip -P scorm_package.cmake
if(VERSION STREQUAL "1.2")
  set(manifest_id algo.scorm12)
  set(namespaces
      "xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\"
  xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\"")
  set(schema_version 1.2)
  set(type_attribute adlcp:scormtype)
  set(sequencing "")
elseif(VERSION STREQUAL "2004")
  set(manifest_id algo.scorm2004)
  set(namespaces
      "xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\"
  xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_v1p3\"
  xmlns:imsss=\"http://www.imsglobal.org/xsd/imsss\"")
  set(schema_version "2004 4th Edition")
  set(type_attribute adlcp:scormType)
  # The pupil picks any item, in any order, as often as wanted.
  set(sequencing
      "\n      <imsss:sequencing>\n        <imsss:controlMode choice=\"true\" flow=\"true\"/>\n      </imsss:sequencing>")
else()
  message(FATAL_ERROR "VERSION must be 1.2 or 2004")
endif()

file(REMOVE_RECURSE ${STAGE})
file(COPY ${SITE}/ DESTINATION ${STAGE})
# The page says which standard its package talks (a platform may offer
# both), and loads the platform's side, scorm.js, which the site's own visit
# goes without; it runs before the page's packed scripts.
file(READ ${STAGE}/index.html page)
string(REPLACE "<body data-state=\"loading\">"
       "<body data-state=\"loading\" data-scorm=\"${VERSION}\">\n<script src=\"scorm.js\"></script>"
       marked "${page}")
if(marked STREQUAL page)
  message(FATAL_ERROR "index.html has no <body data-state=\"loading\">")
endif()
file(WRITE ${STAGE}/index.html "${marked}")
file(GLOB_RECURSE files RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)

set(items "      <item identifier=\"item_all\" identifierref=\"sco_all\">\n        <title>Алгоритмы</title>\n      </item>\n")
set(resources "    <resource identifier=\"sco_all\" type=\"webcontent\" ${type_attribute}=\"sco\" href=\"index.html\">\n      <file href=\"index.html\"/>\n      <dependency identifierref=\"page_files\"/>\n    </resource>\n")
foreach(n RANGE 1 6)
  string(APPEND items "      <item identifier=\"item_part${n}\" identifierref=\"sco_part${n}\">\n        <title>Алгоритмы. Часть ${n}</title>\n      </item>\n")
  string(APPEND resources "    <resource identifier=\"sco_part${n}\" type=\"webcontent\" ${type_attribute}=\"sco\" href=\"index.html?part=${n}\">\n      <file href=\"index.html\"/>\n      <dependency identifierref=\"page_files\"/>\n    </resource>\n")
endforeach()
string(APPEND resources "    <resource identifier=\"page_files\" type=\"webcontent\" ${type_attribute}=\"asset\">\n")
foreach(f ${files})
  string(APPEND resources "      <file href=\"${f}\"/>\n")
endforeach()
string(APPEND resources "    </resource>\n")

file(WRITE ${STAGE}/imsmanifest.xml
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<manifest identifier=\"${manifest_id}\" version=\"1\"
  ${namespaces}>
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>${schema_version}</schemaversion>
  </metadata>
  <organizations default=\"algo\">
    <organization identifier=\"algo\">
      <title>Алгоритмы</title>
${items}${sequencing}
    </organization>
  </organizations>
  <resources>
${resources}  </resources>
</manifest>
")

file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip imsmanifest.xml ${files}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Could not write ${OUT}")
endif()
