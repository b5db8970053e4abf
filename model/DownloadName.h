// The name a front end offers a file under when it hands the file to the
// user to keep (the web page's downloads): named after the patch in use.
#pragma once

#include <string>

// The patch's shown name (TPatchInUse::DisplayName: "folded.json", a
// figure's "folded.png", a title, "Standard Patch") without the extension of
// a patch or figure file, with Extension ("png") put after it: "folded.png".
// Characters that file systems refuse or give a meaning to (/ \ : * ? " < >
// |, control characters) become '_', leading dots and spaces are left out,
// and a name left empty is "kivotel".
std::string DownloadName(const std::string& PatchName, const std::string& Extension);
