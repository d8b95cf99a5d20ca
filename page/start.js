// Runs the game once its module has loaded.
lexorbGame();
