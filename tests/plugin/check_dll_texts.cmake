# The shipped plug-in holds the editor's dialogs: the panel engine, the
# advanced options panel and the colour chooser, by texts only they carry.
# A library left out of the plug-in's link drops them without a word.
file(STRINGS "${DLL}" texts)
set(wanted
  "Choose Color"                # the panel engine's colour well
  "Luminance"                   # the chooser's channels
  "Choose Tint Brush Color"     # the Tint brush through the chooser
  "Advanced Options"            # the advanced options panel
  "@CFlop Field Order"
  "@FAlternative Image Folder"
  "Set KeyFrame Options"        # the keyframe options, from the stage
  "@SEase Speed")
string(JOIN "\n" all ${texts})
foreach(text IN LISTS wanted)
  string(FIND "${all}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the plug-in lacks \"${text}\"")
  endif()
endforeach()
message(STATUS "the plug-in holds every dialog text")
