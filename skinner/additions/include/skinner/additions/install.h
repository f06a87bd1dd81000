// Switches the calling process's skin pictures to the framework additions: each
// picture's image is looked for first as a PNG file, STEM.png in the folder of the
// skin file, then as before. Transparency still comes from the mask files.
#pragma once

namespace skinner::additions {

void install();

}  // namespace skinner::additions
