// The writer lives with the skinned framework; tests keep reaching it by this name.
#pragma once

#include "skinwriter/skin_writer.h"
