#include "standalone/KXStandaloneApp.h"

// As in the program itself, the application factory is registered before anything else is
// built, so that every object of this test program sees the standalone program's answer to
// juce::JUCEApplicationBase::isStandaloneApp.
namespace
{
juce::JUCEApplicationBase* createStandaloneApp()
{
    return new KXStandaloneApp();
}

[[maybe_unused]] const bool factoryRegistered = []
{
    juce::JUCEApplicationBase::createInstance = &createStandaloneApp;
    return true;
}();
} // namespace
