' Shows the caller the screen the door has just written for them, from
' their own node's temp directory, where the start script puts both files:
' the colour file of their own level to a caller whose terminal takes ANSI,
' the plain file to anyone else. The start script removes an earlier run's
' files before the door runs, and after a failed run it leaves
' vantrell-failed.msg, WWIV's pause code: shown first, it keeps the door's
' report on the screen until the caller presses a key.
' The board's own paths: the BBS root, and under it wwivconfig's temp
' directory pattern (e/%n/temp), here with the node number filled in.
bbs_root = "/home/wwiv/"

' The node: WWIV names no node to a script, but its access checks know it.
node = 0
FOR n = 1 TO 999
  IF node = 0 THEN
    IF wwiv.eval("bbs.node == " + STR(n)) THEN
      node = n
    ENDIF
  ENDIF
NEXT
temp_dir = bbs_root + "e/" + STR(node) + "/temp/"

wwiv.io.printfile(temp_dir + "vantrell-failed.msg")
IF wwiv.eval("user.ansi == true") THEN
  wwiv.io.printfile(temp_dir + wwiv.interpret("S") + "SEC.CLR")
ELSE
  wwiv.io.printfile(temp_dir + "SEC.BBS")
ENDIF
