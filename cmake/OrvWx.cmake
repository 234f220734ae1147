# wxWidgets 3.2 as two interface targets: orv_wx_base (base + xml, no display needed) and
# orv_wx_gui (adds the GTK core library).

# The Windows cross build has no wxWidgets (Debian ships none for mingw-w64): it builds only the targets that need
# no toolkit, so there is nothing to find.
if(ORV_WINDOWS_TARGETS)
    return()
endif()

find_program(ORV_WX_CONFIG NAMES wx-config REQUIRED)

function(orv_wx_target name libs)
    execute_process(COMMAND ${ORV_WX_CONFIG} --cxxflags OUTPUT_VARIABLE cxxflags
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${ORV_WX_CONFIG} --libs ${libs} OUTPUT_VARIABLE ldflags
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
    separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
    set(includes "")
    set(options "")
    foreach(flag IN LISTS cxxflags)
        if(flag MATCHES "^-I(.*)")
            list(APPEND includes ${CMAKE_MATCH_1})
        else()
            list(APPEND options ${flag})
        endif()
    endforeach()
    add_library(${name} INTERFACE)
    # SYSTEM keeps the toolkit's own warnings out of our -Werror build.
    target_include_directories(${name} SYSTEM INTERFACE ${includes})
    target_compile_options(${name} INTERFACE ${options})
    target_link_libraries(${name} INTERFACE ${ldflags})
endfunction()

orv_wx_target(orv_wx_base "base,xml")
orv_wx_target(orv_wx_gui "core,base,xml")
