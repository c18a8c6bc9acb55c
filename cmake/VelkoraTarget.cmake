# Settings every target of the project shares, without touching the settings
# of a parent project that includes this one with add_subdirectory.
function(velkora_configure_target target)
	target_compile_features(${target} PUBLIC cxx_std_20)
	set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
	target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
