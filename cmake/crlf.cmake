# Writes OUTPUT as INPUT with every line ending in CR LF (a line that already
# ends in CR LF keeps one CR), for the text files of the Windows zip.
#
#   cmake -DINPUT=file -DOUTPUT=file -P cmake/crlf.cmake
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
