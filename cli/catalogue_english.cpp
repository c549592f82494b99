// A build without Qt (Windows) reads no catalogue.
#include "cli/catalogue.h"

engine::Translate catalogue_beside_executable()
{
    return engine::english;
}
