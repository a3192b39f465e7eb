#include "app/screens/installed_edition_title.h"

namespace zentutv {

std::string InstalledEditionTitle(ZentuTVEdition edition) {
  // The edition table's titles are the ones the screens show.
  return std::string(EditionTitle(edition));
}

}  // namespace zentutv
