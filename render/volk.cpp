// The Vulkan loader (volk), built once into the program: it loads the Vulkan
// library at run time and holds the entry points every Vulkan caller uses.
#include <volk.c>
