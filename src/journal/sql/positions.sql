/*
  The open positions and the money value of price points. Run after
  journal.sql and views.sql.

  - get_positions lists one row per positions row (an open trade) with the
    trade's sums: CUR_POSITION is the quantity still open, ACCUM_POSITION the
    quantity opened in all, OPEN_PRICE the average opening price and
    CLOSED_SUM the average opening cost of the part already closed. The
    filters are those of get_orders; the volume bounds apply to the open
    quantity.
  - get_margin turns an amount of price points into money the way the trades
    select does: step of the symbol's step type on the moment's day (the
    evening step from 19:00) x step_modifier / step x (lot_volume when
    use_lot > 0). The step comes from steps_tmp, which the caller fills from
    get_steps; a day without a row there is valued as get_steps would value
    it. Column 1 carries no commission (0): the caller subtracts it from
    column 0. The closed quantity and the average prices are not used.
*/

SET TERM ^ ;

CREATE PROCEDURE get_positions (
    accounts_qid BIGINT,
    traders_qid  BIGINT,
    symbols_qid  BIGINT,
    dir_filter   INTEGER,
    low_bound    VARCHAR(1000),
    high_bound   VARCHAR(1000))
RETURNS (
    id             BIGINT,
    account_id     BIGINT,
    trader_id      BIGINT,
    symbol_id      BIGINT,
    open_dt        TIMESTAMP,
    direction      INTEGER,
    open_sum       DOUBLE PRECISION,
    close_sum      DOUBLE PRECISION,
    closed_sum     DOUBLE PRECISION,
    cur_position   DOUBLE PRECISION,
    open_price     DOUBLE PRECISION,
    accum_position DOUBLE PRECISION)
AS
DECLARE VARIABLE low_v DOUBLE PRECISION;
DECLARE VARIABLE high_v DOUBLE PRECISION;
DECLARE VARIABLE from_dt TIMESTAMP;
DECLARE VARIABLE to_dt TIMESTAMP;
BEGIN
    EXECUTE PROCEDURE filter_defaults (:accounts_qid, :traders_qid, :symbols_qid, :dir_filter, NULL, NULL,
                                       :low_bound, :high_bound)
        RETURNING_VALUES :accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :from_dt, :to_dt, :low_v, :high_v;
    FOR SELECT p.id, t.account_id, t.trader_id, t.symbol_id, t.open_dt, t.direction,
               t.open_sum, t.close_sum,
               t.close_volume * t.open_sum / NULLIF(t.open_volume, 0),
               t.open_volume - t.close_volume,
               t.open_sum / NULLIF(t.open_volume, 0),
               t.open_volume
        FROM positions p
        JOIN trades t ON t.id = p.trade_id
        WHERE (:dir_filter = 0 OR (:dir_filter < 0 AND t.direction <= 0)
               OR (:dir_filter > 0 AND t.direction >= 0))
          AND :low_v <= t.open_volume - t.close_volume + 0.000001
          AND :high_v >= t.open_volume - t.close_volume - 0.000001
          AND (:accounts_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
               WHERE f.qid = :accounts_qid AND f.kind = 2 AND f.id = t.account_id))
          AND (:traders_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
               WHERE f.qid = :traders_qid AND f.kind = 3 AND f.id = t.trader_id))
          AND (:symbols_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
               WHERE f.qid = :symbols_qid AND f.kind = 4 AND f.id = t.symbol_id))
        ORDER BY p.id
        INTO :id, :account_id, :trader_id, :symbol_id, :open_dt, :direction,
             :open_sum, :close_sum, :closed_sum, :cur_position, :open_price, :accum_position
    DO
        SUSPEND;
END^

/* The conversion step of a step type at a moment: the day's value, the
   evening value from 19:00. A NULL moment takes the latest stored rate. */
CREATE PROCEDURE step_at (steptype INTEGER, moment TIMESTAMP)
RETURNS (step DOUBLE PRECISION)
AS
DECLARE VARIABLE day_d DATE;
DECLARE VARIABLE day_step DOUBLE PRECISION;
DECLARE VARIABLE eve_step DOUBLE PRECISION;
BEGIN
    IF (moment IS NULL) THEN
    BEGIN
        SELECT FIRST 1 rate FROM steps WHERE steptype_id = :steptype AND rate > 0
            ORDER BY steptype_id DESC, d DESC INTO :step;
        step = COALESCE(step, 1);
        EXIT;
    END
    day_d = CAST(moment AS DATE);
    SELECT FIRST 1 day_step, eve_step FROM steps_tmp WHERE steptype_id = :steptype AND d = :day_d
        INTO :day_step, :eve_step;
    IF (day_step IS NULL OR day_step <= 0) THEN
    BEGIN
        /* as get_steps: the day's rate, else the latest earlier one, else the
           next later one, else 1 */
        day_step = NULL;
        SELECT FIRST 1 rate FROM steps WHERE steptype_id = :steptype AND d <= :day_d AND rate > 0
            ORDER BY steptype_id DESC, d DESC INTO :day_step;
        IF (day_step IS NULL) THEN
            SELECT FIRST 1 rate FROM steps WHERE steptype_id = :steptype AND d > :day_d AND rate > 0
                ORDER BY steptype_id, d INTO :day_step;
        day_step = COALESCE(day_step, 1);
        eve_step = NULL;
        SELECT FIRST 1 rate FROM steps WHERE steptype_id = :steptype AND d > :day_d AND rate > 0
            ORDER BY steptype_id, d INTO :eve_step;
    END
    IF (eve_step IS NULL OR eve_step <= 0) THEN
        eve_step = day_step;
    step = IIF(EXTRACT(HOUR FROM moment) >= 19, eve_step, day_step);
END^

CREATE PROCEDURE get_margin (
    amount     DOUBLE PRECISION,
    moment     TIMESTAMP,
    closed     DOUBLE PRECISION,
    open_price DOUBLE PRECISION,
    close_price DOUBLE PRECISION,
    symbol_id  BIGINT)
RETURNS (margin DOUBLE PRECISION, commission DOUBLE PRECISION)
AS
DECLARE VARIABLE steptype INTEGER;
DECLARE VARIABLE sym_step DOUBLE PRECISION;
DECLARE VARIABLE sym_modifier DOUBLE PRECISION;
DECLARE VARIABLE use_lot INTEGER;
DECLARE VARIABLE lot DOUBLE PRECISION;
DECLARE VARIABLE rate DOUBLE PRECISION;
BEGIN
    commission = 0;
    margin = COALESCE(amount, 0);
    IF (margin = 0) THEN
        EXIT;
    SELECT steptype_id, step, step_modifier, use_lot, lot_volume FROM symbols WHERE id = :symbol_id
        INTO :steptype, :sym_step, :sym_modifier, :use_lot, :lot;
    IF (steptype IS NULL) THEN
        EXIT;
    IF (sym_step IS NULL OR sym_step <= 0) THEN
        sym_step = 1;
    IF (sym_modifier IS NULL OR sym_modifier <= 0) THEN
        sym_modifier = 1;
    IF (use_lot IS NULL OR use_lot <= 0 OR lot IS NULL OR lot <= 0) THEN
        lot = 1;
    EXECUTE PROCEDURE step_at (:steptype, :moment) RETURNING_VALUES :rate;
    BEGIN
        margin = margin * COALESCE(rate, 1) * sym_modifier / sym_step * lot;
        /* an overflow leaves the amount unconverted rather than failing */
        WHEN ANY DO
            margin = COALESCE(amount, 0);
    END
END^

SET TERM ; ^
