// The mappings built into the program, read first at start-up; the save area's
// gamecontrollerdb.txt and the environment's line are read after them and win over them.
#include "runner/platform/gamepad_mapping.h"

namespace {

const char s_embedded[] =
    "# Windows - DINPUT\n"
    "# OS X\n"
    "03000000022000000090000001000000,8Bitdo NES30 Pro,a:b1,b:b0,back:b10,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
    "dpup:h0.1,leftshoulder:b6,leftstick:b13,lefttrigger:b8,leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b14,"
    "righttrigger:b9,rightx:a2,righty:a3,start:b11,x:b4,y:b3,platform:Mac OS X,\n"
    "03000000a00500003232000008010000,8Bitdo Zero GamePad,a:b0,b:b1,back:b10,dpdown:+a1,dpleft:-a0,dpright:+a0,"
    "dpup:-a1,leftshoulder:b6,rightshoulder:b7,start:b11,x:b3,y:b4,platform:Mac OS X,\n"
    "03000000110100002014000001000000,SteelSeries Nimbus,a:b0,b:b1,dpdown:b9,dpleft:b11,dpright:b10,dpup:b8,"
    "guide:b12,leftshoulder:b4,lefttrigger:b6,leftx:a0,lefty:a1~,rightshoulder:b5,righttrigger:b7,rightx:a2,"
    "righty:a3~,x:b2,y:b3,platform:Mac OS X,\n";

}  // namespace

const char* SGamepadMapping::EmbeddedText() { return s_embedded; }
