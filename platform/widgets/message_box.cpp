// Modal message box.
