// What the Vulkan presentation asks of the hardware renderer's Vulkan back end.
#pragma once

// Releases the back end's Vulkan objects before the context goes.
void vk_backend_destroy();
