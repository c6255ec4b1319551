#include "gui_kit/KXAnimator.h"

// The one instantiation the product uses, compiled once here.
template class KXAnimator<float>;
