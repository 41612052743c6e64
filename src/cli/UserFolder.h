#pragma once

#include <string>

// The start-up folder of an installed program started without --home: the user's own folder
// ($XDG_DATA_HOME/marlix, by default ~/.local/share/marlix) with Templates/ for downloaded
// packages and Catalogs/ where the folder choosers start. The first start copies the shipped
// sample catalog into Catalogs/Sample, where it can be generated. Empty, with the reason in
// `error`, when the folder cannot be made.
std::string PrepareUserFolder(const std::string& shippedFolder, std::string* error);
