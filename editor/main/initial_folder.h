// Where the editor's file dialogs start: the folder of the last file chosen
// in any of them, kept in the settings.
#pragma once

#include "base/file_spec.h"

FileSpec initialFolder();
// Keeps the chosen file's folder for the next dialog.
void rememberFolder(const FileSpec& chosen);
