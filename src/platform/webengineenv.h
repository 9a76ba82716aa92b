#pragma once

namespace tavrel::platform {

// Call in main() before the QApplication exists. The preview renders in
// software (no OpenGL context at start). Chromium refuses to run as
// root with its sandbox, so only then the sandbox is switched off and the GPU
// process and the zygotes left out; an ordinary user keeps them all.
// main() must also call QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts)
// before creating the QApplication, as Qt WebEngine requires.
void prepareWebEngineEnvironment();

} // namespace tavrel::platform
