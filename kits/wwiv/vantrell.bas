' Shows the caller the screen the door has just written for them: the
' colour file of their own level to a caller whose terminal takes ANSI,
' the plain file of their own node to anyone else.
' The board's own paths: the BBS root, and the colour prefix (line 3 of
' vantrell.cfg).
bbs_root = "/home/wwiv/"
colour_prefix = "/home/wwiv/gfiles/vantrell/"

' The node: WWIV names no node to a script, but its access checks know it.
node = 0
FOR n = 1 TO 999
  IF node = 0 THEN
    IF wwiv.eval("bbs.node == " + STR(n)) THEN
      node = n
    ENDIF
  ENDIF
NEXT

IF wwiv.eval("user.ansi == true") THEN
  wwiv.io.printfile(colour_prefix + wwiv.interpret("S") + "SEC.CLR")
ELSE
  wwiv.io.printfile(bbs_root + "e/" + STR(node) + "/temp/SEC.BBS")
ENDIF
