# Sourced by the render tests: the plug-in reads the settings file of the
# tree's Wine prefix, which the editor tests change, so these tests render
# from the defaults and put back what was there when they end.
#   use_default_settings BUILD
use_default_settings() {
  plugin_settings="$1/wineprefix/drive_c/users/Public/Quorvantile.ini"
  plugin_settings_saved=$(mktemp)
  if [ -f "$plugin_settings" ]; then
    cp "$plugin_settings" "$plugin_settings_saved"
    trap 'cp "$plugin_settings_saved" "$plugin_settings"; rm -f "$plugin_settings_saved"' EXIT
  else
    trap 'rm -f "$plugin_settings" "$plugin_settings_saved"' EXIT
  fi
  mkdir -p "$(dirname "$plugin_settings")"
  printf '[Quorvantile]\r\n' >"$plugin_settings"
}
