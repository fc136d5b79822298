#pragma once
// The fade-in lives beside the fade-out, which it only mirrors.
#include "engine/graphics/transitions/FadeOutTransition.h"
