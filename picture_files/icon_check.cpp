#include "structure_checks.h"

#include "file_bytes.h"
#include "file_pages.h"

namespace trimconv::loading {

// An icon's directory states sizes the pictures inside need not have: their own headers decide.
Problem iconProblem(FileBytes& file, int maxSide) {
    for (const PageOfFile& picture : iconPictures(file)) {
        if (picture.width > maxSide || picture.height > maxSide) {
            return tooLarge(picture.width, picture.height, maxSide);
        }
    }
    return Problem();
}

} // namespace trimconv::loading
