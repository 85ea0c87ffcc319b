/* The journal's schema. Run by make-clean-base.sh after CREATE DATABASE. */

CREATE TABLE properties (
    name      VARCHAR(64) NOT NULL,
    value_str VARCHAR(1024),
    CONSTRAINT pk_properties PRIMARY KEY (name)
);

INSERT INTO properties (name, value_str) VALUES ('version', '1.1.17');
