#pragma once

class KXPlayhead;
class KXSequencer;

/** Turns the input into the sliced output under the sequencer's steps, in time with the
    playhead. */
class KXRenderer
{
public:
    KXRenderer (KXSequencer* owner, KXPlayhead* instancePlayhead);

private:
    KXSequencer* sequencer;
    KXPlayhead* playhead;
};
