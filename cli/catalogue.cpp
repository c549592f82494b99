#include "cli/catalogue.h"

#include "text/catalogue_file.h"

engine::Translate catalogue_beside_executable()
{
    return engine::program_catalogue();
}
