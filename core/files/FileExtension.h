// The extension of a file name, the one parser of it in the program: the
// renderer's and the viewer's choice of a picture format and the viewer's
// default extension for a patch file all read it here.
#pragma once

#include <string>

// What follows the last '.' of the name's last component, in lower case
// (ASCII letters only); empty when that component has no '.'.
// "a/Fig.PNG" gives "png", "a.b/c" and "fig" give "".
std::string FileExtension(const std::string& FileName);
