# Builds for 32-bit x86 Linux on an x86_64 Debian machine with the multilib compilers and the
# i386 development packages (scripts/install-deps.sh installs both):
#   cmake -S . -B build-i386 -G Ninja -DCMAKE_BUILD_TYPE=Release --toolchain cmake/i386-linux.cmake
#
# SSE2 arithmetic instead of the x87 unit gives the floats of the x86_64 build, so that both
# builds render the same audio. Hosts may call in with a stack aligned to 4 bytes only, which
# SSE code must not trust: every function realigns its own.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# Debian's libresample packages install into /usr/lib, so only one architecture of them fits
# on a machine. This build takes the i386 library out of its packages, into the build tree,
# and puts it beside the plug-ins, where they look for it first.
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT in_try_compile)
	set(resample_root ${CMAKE_BINARY_DIR}/i386-libresample)
	if(NOT EXISTS ${resample_root}/usr/lib/libresample.so)
		message(STATUS "Taking libresample for i386 from its Debian packages")
		file(MAKE_DIRECTORY ${resample_root}/packages)
		execute_process(COMMAND apt-get download libresample1:i386 libresample1-dev:i386
			WORKING_DIRECTORY ${resample_root}/packages
			RESULT_VARIABLE failed)
		if(failed)
			message(FATAL_ERROR "apt-get could not download libresample1:i386 "
				"(is the i386 architecture added? scripts/install-deps.sh adds it)")
		endif()
		file(GLOB packages ${resample_root}/packages/*.deb)
		foreach(package IN LISTS packages)
			execute_process(COMMAND dpkg -x ${package} ${resample_root} COMMAND_ERROR_IS_FATAL ANY)
		endforeach()
	endif()
	set(LIBRESAMPLE_LIBRARY ${resample_root}/usr/lib/libresample.so CACHE FILEPATH "libresample for i386")
	set(VELKORA_SHIP_LIBRESAMPLE ON CACHE BOOL "Put libresample beside the plug-ins")
endif()
