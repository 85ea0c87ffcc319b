/*
  Selections behind the journal's views. Run after journal.sql.

  Filter query ids
  - make_query_id hands out a new id; add_filter stores ids under it, told
    apart by kind (2 accounts, 3 strategies, 4 symbols, 10 exchange order
    numbers, 12 trade ids). The rows live in a connection's temporary table;
    make_query_id drops those of ids older than the last 200.
  - List texts ("~12~40~", "12,40", "7") are parsed here; no statement text
    is ever built from data.

  Filter rules shared by the selections (and by the program's in-memory
  tests of the same request)
  - A query id of 0 or NULL restricts nothing; otherwise only ids stored
    under it with that kind pass (none stored: nothing passes).
  - Direction -1 keeps direction <= 0, +1 keeps >= 0, 0 keeps all.
  - Begin and end are inclusive; the time-of-day window compares the time
    part of the moment, inclusive on both sides, each side open when NULL.
  - Volume bounds arrive as texts; a text that is no number counts as 0.
    A row passes when low <= volume + 0.000001 and high >= volume - 0.000001.
*/

CREATE GLOBAL TEMPORARY TABLE filter_entries (
    qid  BIGINT NOT NULL,
    kind INTEGER NOT NULL,
    id   BIGINT NOT NULL
) ON COMMIT PRESERVE ROWS;
CREATE INDEX filter_entries_by_key ON filter_entries (qid, kind, id);

CREATE SEQUENCE gen_query_id;

/* The deals of an exchange order. */
CREATE INDEX deals_by_order_num ON deals (order_num);

SET TERM ^ ;

/* A volume bound text as a number: NULL is open, a text that is no number 0. */
CREATE PROCEDURE bound_value (bound VARCHAR(1000), open_value DOUBLE PRECISION)
RETURNS (v DOUBLE PRECISION)
AS
BEGIN
    IF (bound IS NULL) THEN
    BEGIN
        v = open_value;
        EXIT;
    END
    BEGIN
        v = CAST(TRIM(bound) AS DOUBLE PRECISION);
        WHEN ANY DO
            v = 0;
    END
    IF (v IS NULL) THEN
        v = 0;
END^

/* The filter parameters with NULLs made open: query ids 0, the direction's
   sign, the widest moments and the volume bounds as numbers. */
CREATE PROCEDURE filter_defaults (
    accounts_qid BIGINT,
    traders_qid  BIGINT,
    symbols_qid  BIGINT,
    dir_filter   INTEGER,
    begin_dt     TIMESTAMP,
    end_dt       TIMESTAMP,
    low_bound    VARCHAR(1000),
    high_bound   VARCHAR(1000))
RETURNS (
    accounts_id BIGINT,
    traders_id  BIGINT,
    symbols_id  BIGINT,
    dir_sign    INTEGER,
    from_dt     TIMESTAMP,
    to_dt       TIMESTAMP,
    low_v       DOUBLE PRECISION,
    high_v      DOUBLE PRECISION)
AS
BEGIN
    EXECUTE PROCEDURE bound_value (:low_bound, -1e300) RETURNING_VALUES :low_v;
    EXECUTE PROCEDURE bound_value (:high_bound, 1e300) RETURNING_VALUES :high_v;
    dir_sign = SIGN(COALESCE(dir_filter, 0));
    accounts_id = COALESCE(accounts_qid, 0);
    traders_id = COALESCE(traders_qid, 0);
    symbols_id = COALESCE(symbols_qid, 0);
    from_dt = COALESCE(begin_dt, TIMESTAMP '0001-01-01 00:00:00');
    to_dt = COALESCE(end_dt, TIMESTAMP '9999-12-31 23:59:59.9999');
END^

CREATE PROCEDURE make_query_id
RETURNS (query_id BIGINT)
AS
BEGIN
    query_id = NEXT VALUE FOR gen_query_id;
    DELETE FROM filter_entries WHERE qid < :query_id - 200;
END^

CREATE PROCEDURE put_filter_entry (query_id BIGINT, kind INTEGER, entry_id BIGINT)
AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM filter_entries
                    WHERE qid = :query_id AND kind = :kind AND id = :entry_id)) THEN
        INSERT INTO filter_entries (qid, kind, id) VALUES (:query_id, :kind, :entry_id);
END^

/* Stores one id and/or every id of a list text under the query id. Ids are
   runs of digits separated by "~", ",", ";" or blanks; anything else in a
   token makes the token count for nothing. */
CREATE PROCEDURE add_filter (query_id BIGINT, kind INTEGER, one_id BIGINT, id_list BLOB SUB_TYPE TEXT)
AS
DECLARE VARIABLE total INTEGER;
DECLARE VARIABLE pos INTEGER = 1;
DECLARE VARIABLE buf VARCHAR(8000);
DECLARE VARIABLE token VARCHAR(8000);
DECLARE VARIABLE p INTEGER;
DECLARE VARIABLE done SMALLINT = 0;
BEGIN
    IF (query_id IS NULL OR kind IS NULL) THEN
        EXIT;
    IF (one_id IS NOT NULL) THEN
        EXECUTE PROCEDURE put_filter_entry (:query_id, :kind, :one_id);
    IF (id_list IS NULL) THEN
        EXIT;
    total = CHAR_LENGTH(id_list);
    buf = '';
    WHILE (done = 0) DO
    BEGIN
        IF (pos <= total) THEN
        BEGIN
            buf = buf || REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
                      CAST(SUBSTRING(id_list FROM pos FOR 2000) AS VARCHAR(2000)),
                      ',', '~'), ';', '~'), ' ', '~'), ASCII_CHAR(9), '~'), ASCII_CHAR(10), '~');
            pos = pos + 2000;
        END
        ELSE
        BEGIN
            buf = buf || '~';
            done = 1;
        END
        p = POSITION('~' IN buf);
        WHILE (p > 0) DO
        BEGIN
            token = LEFT(buf, p - 1);
            buf = SUBSTRING(buf FROM p + 1);
            IF (token SIMILAR TO '[0-9]{1,18}') THEN
                EXECUTE PROCEDURE put_filter_entry (:query_id, :kind, CAST(:token AS BIGINT));
            p = POSITION('~' IN buf);
        END
        /* a run without separators this long is no id */
        IF (CHAR_LENGTH(buf) > 4000) THEN
            buf = '';
    END
END^

/* The orders that pass the ten filter parameters, in time order. */
CREATE PROCEDURE get_orders (
    accounts_qid BIGINT,
    traders_qid  BIGINT,
    symbols_qid  BIGINT,
    dir_filter   INTEGER,
    begin_dt     TIMESTAMP,
    end_dt       TIMESTAMP,
    time_from    TIME,
    time_to      TIME,
    low_bound    VARCHAR(1000),
    high_bound   VARCHAR(1000))
RETURNS (
    id         BIGINT,
    account_id BIGINT,
    trader_id  BIGINT,
    symbol_id  BIGINT,
    dt         TIMESTAMP,
    direction  INTEGER,
    price      DOUBLE PRECISION,
    volume     DOUBLE PRECISION,
    rest       DOUBLE PRECISION,
    marker     VARCHAR(255),
    order_num  BIGINT)
AS
DECLARE VARIABLE low_v DOUBLE PRECISION;
DECLARE VARIABLE high_v DOUBLE PRECISION;
BEGIN
    EXECUTE PROCEDURE filter_defaults (:accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :begin_dt, :end_dt,
                                       :low_bound, :high_bound)
        RETURNING_VALUES :accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :begin_dt, :end_dt, :low_v, :high_v;
    FOR SELECT o.id, o.account_id, o.trader_id, o.symbol_id, o.dt, o.direction, o.price,
               o.volume, o.rest, o.marker, o.order_num
        FROM orders o
        WHERE o.dt >= :begin_dt AND o.dt <= :end_dt
          AND (:dir_filter = 0 OR (:dir_filter < 0 AND o.direction <= 0)
               OR (:dir_filter > 0 AND o.direction >= 0))
          AND (:time_from IS NULL OR CAST(o.dt AS TIME) >= :time_from)
          AND (:time_to IS NULL OR CAST(o.dt AS TIME) <= :time_to)
          AND :low_v <= o.volume + 0.000001
          AND :high_v >= o.volume - 0.000001
          AND (:accounts_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
               WHERE f.qid = :accounts_qid AND f.kind = 2 AND f.id = o.account_id))
          AND (:traders_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
               WHERE f.qid = :traders_qid AND f.kind = 3 AND f.id = o.trader_id))
          AND (:symbols_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
               WHERE f.qid = :symbols_qid AND f.kind = 4 AND f.id = o.symbol_id))
        ORDER BY o.dt, o.id
        INTO :id, :account_id, :trader_id, :symbol_id, :dt, :direction, :price,
             :volume, :rest, :marker, :order_num
    DO
        SUSPEND;
END^

/* The deals of the exchange order numbers stored under order_qid (kind 10),
   each with its whole volume as its part; or else the deals of the trades
   stored under trade_qid (kind 12), each with the part of its volume that
   belongs to that trade (a reversal deal belongs to two trades). */
CREATE PROCEDURE get_deals2 (order_qid BIGINT, trade_qid BIGINT)
RETURNS (
    id          BIGINT,
    account_id  BIGINT,
    trader_id   BIGINT,
    symbol_id   BIGINT,
    dt          TIMESTAMP,
    direction   INTEGER,
    price       DOUBLE PRECISION,
    volume      DOUBLE PRECISION,
    part_volume DOUBLE PRECISION,
    marker      VARCHAR(255),
    is_valid    INTEGER,
    deal_num    BIGINT,
    order_num   BIGINT)
AS
BEGIN
    IF (order_qid IS NOT NULL AND order_qid > 0) THEN
    BEGIN
        FOR SELECT d.id, d.account_id, d.trader_id, d.symbol_id, d.dt, d.direction, d.price,
                   d.volume, d.volume, d.marker, d.is_valid, d.deal_num, d.order_num
            FROM filter_entries f
            JOIN deals d ON d.order_num = f.id
            WHERE f.qid = :order_qid AND f.kind = 10
            INTO :id, :account_id, :trader_id, :symbol_id, :dt, :direction, :price,
                 :volume, :part_volume, :marker, :is_valid, :deal_num, :order_num
        DO
            SUSPEND;
    END
    ELSE IF (trade_qid IS NOT NULL AND trade_qid > 0) THEN
    BEGIN
        FOR SELECT d.id, d.account_id, d.trader_id, d.symbol_id, d.dt, d.direction, d.price,
                   d.volume, l.part_volume, d.marker, d.is_valid, d.deal_num, d.order_num
            FROM filter_entries f
            JOIN trade_deal_links l ON l.trade_id = f.id
            JOIN deals d ON d.id = l.deal_id
            WHERE f.qid = :trade_qid AND f.kind = 12
            INTO :id, :account_id, :trader_id, :symbol_id, :dt, :direction, :price,
                 :volume, :part_volume, :marker, :is_valid, :deal_num, :order_num
        DO
            SUSPEND;
    END
END^

/* Orders counted per account, strategy, symbol, direction and day: IND_DT
   the day, END_DT the latest order of that day. */
CREATE PROCEDURE get_all_order_counters
RETURNS (
    ind_dt     DATE,
    end_dt     TIMESTAMP,
    account_id BIGINT,
    account    VARCHAR(128),
    trader_id  BIGINT,
    trader     VARCHAR(128),
    symbol_id  BIGINT,
    symbol     VARCHAR(128),
    direction  INTEGER,
    counter    INTEGER)
AS
BEGIN
    FOR SELECT c.day_d, c.last_dt, c.account_id, a.name, c.trader_id, tr.name, c.symbol_id,
               s.name, c.direction, c.cnt
        FROM (SELECT o.account_id, o.trader_id, o.symbol_id, o.direction,
                     CAST(o.dt AS DATE) AS day_d, MAX(o.dt) AS last_dt, COUNT(*) AS cnt
              FROM orders o
              GROUP BY o.account_id, o.trader_id, o.symbol_id, o.direction, CAST(o.dt AS DATE)) c
        JOIN accounts a ON a.id = c.account_id
        JOIN traders tr ON tr.id = c.trader_id
        JOIN symbols s ON s.id = c.symbol_id
        ORDER BY c.day_d, c.account_id, c.trader_id, c.symbol_id, c.direction
        INTO :ind_dt, :end_dt, :account_id, :account, :trader_id, :trader, :symbol_id,
             :symbol, :direction, :counter
    DO
        SUSPEND;
END^

/* Stored USD rates of the days from..to (NULL: open), in day order. */
CREATE PROCEDURE get_usdrates (from_d DATE, to_d DATE)
RETURNS (d DATE, rate DOUBLE PRECISION, rts_updated INTEGER)
AS
BEGIN
    FOR SELECT s.d, s.rate, s.rts_updated FROM steps s
        WHERE s.steptype_id = 2
          AND s.d >= COALESCE(:from_d, DATE '0001-01-01')
          AND s.d <= COALESCE(:to_d, DATE '9999-12-31')
        ORDER BY s.steptype_id, s.d
        INTO :d, :rate, :rts_updated
    DO
        SUSPEND;
END^

SET TERM ; ^
