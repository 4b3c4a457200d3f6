#pragma once

namespace nuvra {

// Outer size that makes the inner (client) extent equal to `content`, keeping whatever the
// frame and bars take. Single precision, in twips. Throws std::domain_error on a result that is
// not a finite number.
float fittedOuterSize(float outer, float inner, float content);

// Origin that centres `window` on `screen`: the free space rounded to a whole number (halves
// to even), then halved by integer division that truncates toward zero, so an odd twip goes to
// the right or bottom margin and a negative space splits toward zero (-301 gives -150).
float centredOrigin(float screen, float window);

} // namespace nuvra
