// How the web process paints its layers. Composited layers stay on (the
// dialogs' blurred backdrops are drawn by the compositor); where GL is
// software, painting them through it costs memory and time for nothing, so
// they are painted on the CPU instead.
#pragma once

namespace mq::shell {

// Before any other thread and the first web process start: paint on the CPU
// where no GPU render node can be opened or Mesa is told to render in
// software, unless the environment already says how to paint.
void choose_layer_painting();

}  // namespace mq::shell
