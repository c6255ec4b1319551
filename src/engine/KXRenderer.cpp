#include "engine/KXRenderer.h"

KXRenderer::KXRenderer (KXSequencer* owner, KXPlayhead* instancePlayhead)
    : sequencer (owner), playhead (instancePlayhead)
{
}
