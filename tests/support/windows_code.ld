/* The code of the windows' layers, the ones that run on the windows' thread (platform's
   screens, the shell, the windows, the program), gathered into a section of its own, for
   the screen tests' check that no window's code runs a statement on that thread
   (windows_code.h). Only each object's own functions (.text): the copies of inline
   functions and templates (.text.<name>) that an object of a window shares with the
   engine's are not told apart by where the linker kept them. The planted window is the
   check's own test's stand-in for a window. */
SECTIONS
{
  vad_windows_code :
  {
    vad_windows_code_start = .;
    *libvadplatform_ui.a:*(.text)
    *libvadkeyring.a:*(.text)
    *libvadsheet.a:*(.text)
    *libvadsheet_view.a:*(.text)
    *libvadshell.a:*(.text)
    *libvadui_*.a:*(.text)
    *libvadapp.a:*(.text)
    *libvadtest_planted_window.a:*(.text)
    vad_windows_code_end = .;
  }
}
INSERT AFTER .text;
