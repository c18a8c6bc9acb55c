# Settings every target of the project shares, without touching the settings
# of a parent project that includes this one with add_subdirectory.
function(velkora_configure_target target)
	target_compile_features(${target} PUBLIC cxx_std_20)
	set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
	target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
	# GCC 12 reports string and vector copies inside the standard library as overflows
	# when it inlines them at -O3; these reports are known to be false.
	if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
		target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
	endif()
endfunction()
