# Where the GUI test clicks in each editor's window, maximised to 1600 x 1000
# on a fresh configuration: the clip at the start of the first video track,
# then what shows its effects.
kdenlive_show_effect() {
  xdotool mousemove 198 570 click 1
  sleep 1
  xdotool mousemove 1362 952 click 1  # the "Effect/Composition Stack" tab
  sleep 1
  xdotool mousemove 1590 990  # out of the way: no tip in the screenshot
}
shotcut_show_filter() {
  xdotool mousemove 202 858 click 1
  sleep 1
  xdotool mousemove 795 52 click 1  # the toolbar's "Filters"
  sleep 2
  xdotool mousemove 202 858 click 1  # the clip again, its filter then chosen in the panel
  sleep 1
  xdotool mousemove 1590 990
}
