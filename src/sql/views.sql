/* Selections behind the journal's views. Run after journal.sql. */
