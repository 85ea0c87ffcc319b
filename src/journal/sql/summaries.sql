/*
  Summaries and Total statistics computed by the database. Run after
  journal.sql and views.sql.

  - trade_money values every closed trade in money exactly as the program's
    trades cache does: the price-point result scaled by the close day's step
    (the evening step from 19:00 on), step_modifier / step and the lot; the
    commission by commission type (1 per contract, 2 percent of turnover,
    3 percent of the larger price), replaced for RTS options (platform 122)
    by a tenth of the closing value (at least 0.01, at most fix_rate when
    set) and doubled on the futures and options markets (121, 122, 321, 322)
    when the trade crosses the evening boundary; r = profit / risk when risk
    is above 0.01. The summaries and the totals read only this procedure.
  - The callers refill steps_tmp from get_steps first (fill_steps_tmp).
  - calculate_summary and calculate_simulated_summary leave their rows in
    summary_rows under a new query id, read back with GET_SUMMARY (1, qid);
    rows of ids older than the last 200 are dropped.
  - Order counts come from get_all_order_counters, filtered on each
    counter's last order time (no volume bounds), as the program counts them.
  - A row's winners are trades with profit above 0.0001, every other trade
    is a loser, as in the program's summary rows.
  - get_total mirrors the program's Total statistics: trades in close-time,
    then id order; winners above 0.00001, losers below -0.00001; drawdown
    from a peak that starts at 0. Every divisor is guarded, so an empty
    journal gives zeros.
*/

CREATE GLOBAL TEMPORARY TABLE summary_rows (
    qid          BIGINT NOT NULL,
    account_id   BIGINT NOT NULL,
    trader_id    BIGINT NOT NULL,
    symbol_id    BIGINT NOT NULL,
    margin       DOUBLE PRECISION DEFAULT 0 NOT NULL,
    profit       DOUBLE PRECISION DEFAULT 0 NOT NULL,
    lot_volume   DOUBLE PRECISION DEFAULT 0 NOT NULL,
    commission   DOUBLE PRECISION DEFAULT 0 NOT NULL,
    point_margin DOUBLE PRECISION DEFAULT 0 NOT NULL,
    trades_count INTEGER DEFAULT 0 NOT NULL,
    deals_count  INTEGER DEFAULT 0 NOT NULL,
    orders_count INTEGER DEFAULT 0 NOT NULL,
    plus_trades  INTEGER DEFAULT 0 NOT NULL,
    plus_profit  DOUBLE PRECISION DEFAULT 0 NOT NULL,
    minus_trades INTEGER DEFAULT 0 NOT NULL,
    minus_profit DOUBLE PRECISION DEFAULT 0 NOT NULL,
    sum_r        DOUBLE PRECISION DEFAULT 0 NOT NULL
) ON COMMIT PRESERVE ROWS;
CREATE INDEX summary_rows_by_qid ON summary_rows (qid, account_id, trader_id, symbol_id);

/* The valued trades of one get_total call, for its three passes. */
CREATE GLOBAL TEMPORARY TABLE total_trades (
    id         BIGINT NOT NULL,
    close_dt   TIMESTAMP NOT NULL,
    direction  INTEGER NOT NULL,
    volume     DOUBLE PRECISION NOT NULL,
    holding    DOUBLE PRECISION NOT NULL,
    commission DOUBLE PRECISION NOT NULL,
    profit     DOUBLE PRECISION NOT NULL
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

CREATE PROCEDURE fill_steps_tmp
AS
BEGIN
    DELETE FROM steps_tmp;
    INSERT INTO steps_tmp (steptype_id, d, day_step, eve_step) SELECT * FROM get_steps;
END^

/* Every closed trade that passes the ten filter parameters, valued in money.
   move is the price move in the trade's favour (close - open for a long). */
CREATE PROCEDURE trade_money (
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
    id          BIGINT,
    account_id  BIGINT,
    trader_id   BIGINT,
    symbol_id   BIGINT,
    close_dt    TIMESTAMP,
    direction   INTEGER,
    open_price  DOUBLE PRECISION,
    close_price DOUBLE PRECISION,
    volume      DOUBLE PRECISION,
    holding     DOUBLE PRECISION,
    move        DOUBLE PRECISION,
    margin      DOUBLE PRECISION,
    commission  DOUBLE PRECISION,
    profit      DOUBLE PRECISION,
    r           DOUBLE PRECISION,
    deals       INTEGER)
AS
DECLARE VARIABLE low_v DOUBLE PRECISION;
DECLARE VARIABLE high_v DOUBLE PRECISION;
DECLARE VARIABLE open_dt TIMESTAMP;
DECLARE VARIABLE point_margin DOUBLE PRECISION;
DECLARE VARIABLE day_step DOUBLE PRECISION;
DECLARE VARIABLE eve_step DOUBLE PRECISION;
DECLARE VARIABLE platform INTEGER;
DECLARE VARIABLE commission_type INTEGER;
DECLARE VARIABLE c DOUBLE PRECISION;
DECLARE VARIABLE use_lot INTEGER;
DECLARE VARIABLE lot_volume DOUBLE PRECISION;
DECLARE VARIABLE step DOUBLE PRECISION;
DECLARE VARIABLE step_modifier DOUBLE PRECISION;
DECLARE VARIABLE fix_rate DOUBLE PRECISION;
DECLARE VARIABLE risk DOUBLE PRECISION;
DECLARE VARIABLE scale DOUBLE PRECISION;
DECLARE VARIABLE days INTEGER;
BEGIN
    EXECUTE PROCEDURE filter_defaults (:accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :begin_dt, :end_dt,
                                       :low_bound, :high_bound)
        RETURNING_VALUES :accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :begin_dt, :end_dt, :low_v, :high_v;
    FOR SELECT t.id, t.account_id, t.trader_id, t.symbol_id, t.open_dt, t.close_dt, t.direction,
               t.open_price, t.close_price, t.volume,
               ROUND(CAST(t.close_dt - t.open_dt AS DOUBLE PRECISION) * 86400000) / 86400000e0,
               t.point_margin, t.deals, st.day_step, st.eve_step,
               s.market_platform, s.commission_type, s.commission + s.broker_commission, s.use_lot,
               s.lot_volume, s.step, s.step_modifier, s.fix_rate, s.risk
        FROM trades t
        JOIN accounts a ON a.id = t.account_id
        JOIN traders tr ON tr.id = t.trader_id
        JOIN symbols s ON s.id = t.symbol_id
        JOIN steps_tmp st ON st.steptype_id = s.steptype_id AND CAST(t.close_dt AS DATE) = st.d
        WHERE t.close_dt >= :begin_dt AND t.close_dt <= :end_dt
          AND (:dir_filter = 0 OR (:dir_filter < 0 AND t.direction <= 0)
               OR (:dir_filter > 0 AND t.direction >= 0))
          AND (:time_from IS NULL OR COALESCE(t.close_t, CAST(t.close_dt AS TIME)) >= :time_from)
          AND (:time_to IS NULL OR COALESCE(t.close_t, CAST(t.close_dt AS TIME)) <= :time_to)
          AND :low_v <= t.volume + 0.000001
          AND :high_v >= t.volume - 0.000001
          AND (:accounts_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
               WHERE f.qid = :accounts_qid AND f.kind = 2 AND f.id = t.account_id))
          AND (:traders_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
               WHERE f.qid = :traders_qid AND f.kind = 3 AND f.id = t.trader_id))
          AND (:symbols_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
               WHERE f.qid = :symbols_qid AND f.kind = 4 AND f.id = t.symbol_id))
        INTO :id, :account_id, :trader_id, :symbol_id, :open_dt, :close_dt, :direction,
             :open_price, :close_price, :volume, :holding, :point_margin, :deals, :day_step, :eve_step,
             :platform, :commission_type, :c, :use_lot, :lot_volume, :step, :step_modifier, :fix_rate, :risk
    DO
    BEGIN
        /* one price point of one lot in money */
        scale = IIF(EXTRACT(HOUR FROM close_dt) >= 19, eve_step, day_step) * step_modifier / NULLIF(step, 0)
                * IIF(use_lot > 0, lot_volume, 1);
        margin = COALESCE(point_margin * scale, 0);
        commission = COALESCE(CASE commission_type
            WHEN 1 THEN volume * c * 2
            WHEN 2 THEN (open_price * volume + close_price * volume) * scale * c / 100
            WHEN 3 THEN IIF(open_price > close_price, open_price, close_price) * volume * scale * c / 100
            ELSE 0 END, 0);
        IF (platform = 122) THEN
        BEGIN
            commission = IIF(step > 0, close_price * step_modifier / step * 0.1, 0);
            IF (commission < 0.01) THEN
                commission = 0.01;
            /* no fixed rate: no cap */
            IF (fix_rate IS NOT NULL AND fix_rate < commission) THEN
                commission = fix_rate;
        END
        /* futures and options pay twice across the evening boundary: open
           before and close from 19:00 on the same day, or close on the next
           day unless opened in the evening and closed before 19:00 */
        IF (platform IN (121, 122, 321, 322)) THEN
        BEGIN
            days = CAST(close_dt AS DATE) - CAST(open_dt AS DATE);
            IF ((days = 0 AND CAST(open_dt AS TIME) < TIME '19:00:00' AND CAST(close_dt AS TIME) >= TIME '19:00:00')
                OR (days = 1 AND NOT (CAST(open_dt AS TIME) >= TIME '19:00:00'
                                      AND CAST(close_dt AS TIME) < TIME '19:00:00'))) THEN
                commission = commission * 2;
        END
        profit = margin - commission;
        r = IIF(risk > 0.01, profit / risk, 0);
        move = IIF(direction = -1, close_price - open_price, open_price - close_price);
        deals = COALESCE(deals, 0);
        SUSPEND;
    END
END^

/* Sums per account, strategy and symbol under a new query id: the trades
   and order counters that pass the ten filter parameters. */
CREATE PROCEDURE summarize (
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
RETURNS (query_id BIGINT)
AS
DECLARE VARIABLE low_v DOUBLE PRECISION;
DECLARE VARIABLE high_v DOUBLE PRECISION;
BEGIN
    query_id = NEXT VALUE FOR gen_query_id;
    DELETE FROM summary_rows WHERE qid < :query_id - 200;
    EXECUTE PROCEDURE fill_steps_tmp;

    INSERT INTO summary_rows (qid, account_id, trader_id, symbol_id, margin, profit, lot_volume, commission,
                              point_margin, trades_count, deals_count, orders_count, plus_trades, plus_profit,
                              minus_trades, minus_profit, sum_r)
        SELECT :query_id, m.account_id, m.trader_id, m.symbol_id, SUM(m.margin), SUM(m.profit), SUM(m.volume),
               SUM(m.commission), SUM(m.move), COUNT(*), SUM(m.deals), 0,
               SUM(IIF(m.profit > 0.0001, 1, 0)), SUM(IIF(m.profit > 0.0001, m.profit, 0)),
               SUM(IIF(m.profit > 0.0001, 0, 1)), SUM(IIF(m.profit > 0.0001, 0, m.profit)), SUM(m.r)
        FROM trade_money (:accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :begin_dt, :end_dt,
                          :time_from, :time_to, :low_bound, :high_bound) m
        GROUP BY m.account_id, m.trader_id, m.symbol_id;

    EXECUTE PROCEDURE filter_defaults (:accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :begin_dt, :end_dt,
                                       :low_bound, :high_bound)
        RETURNING_VALUES :accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :begin_dt, :end_dt, :low_v, :high_v;
    MERGE INTO summary_rows r
        USING (SELECT c.account_id, c.trader_id, c.symbol_id, SUM(c.counter) AS n
               FROM get_all_order_counters c
               WHERE c.end_dt >= :begin_dt AND c.end_dt <= :end_dt
                 AND (:dir_filter = 0 OR (:dir_filter < 0 AND c.direction <= 0)
                      OR (:dir_filter > 0 AND c.direction >= 0))
                 AND (:time_from IS NULL OR CAST(c.end_dt AS TIME) >= :time_from)
                 AND (:time_to IS NULL OR CAST(c.end_dt AS TIME) <= :time_to)
                 AND (:accounts_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
                      WHERE f.qid = :accounts_qid AND f.kind = 2 AND f.id = c.account_id))
                 AND (:traders_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
                      WHERE f.qid = :traders_qid AND f.kind = 3 AND f.id = c.trader_id))
                 AND (:symbols_qid = 0 OR EXISTS (SELECT 1 FROM filter_entries f
                      WHERE f.qid = :symbols_qid AND f.kind = 4 AND f.id = c.symbol_id))
               GROUP BY c.account_id, c.trader_id, c.symbol_id) o
        ON r.qid = :query_id AND r.account_id = o.account_id AND r.trader_id = o.trader_id
           AND r.symbol_id = o.symbol_id
        WHEN MATCHED THEN UPDATE SET orders_count = r.orders_count + o.n
        WHEN NOT MATCHED THEN INSERT (qid, account_id, trader_id, symbol_id, orders_count)
            VALUES (:query_id, o.account_id, o.trader_id, o.symbol_id, o.n);
END^

CREATE PROCEDURE calculate_summary (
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
RETURNS (query_id BIGINT)
AS
BEGIN
    EXECUTE PROCEDURE summarize (:accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :begin_dt, :end_dt,
                                 :time_from, :time_to, :low_bound, :high_bound)
        RETURNING_VALUES :query_id;
END^

/* The simulated summary is the summary of the whole journal: every closed
   trade and every order, whatever the view's filters. */
CREATE PROCEDURE calculate_simulated_summary
RETURNS (query_id BIGINT)
AS
BEGIN
    EXECUTE PROCEDURE summarize (0, 0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL)
        RETURNING_VALUES :query_id;
END^

/* The rows of a computed summary; any mode but 1 gives none. */
CREATE PROCEDURE GET_SUMMARY (mode INTEGER, query_id BIGINT)
RETURNS (
    account_id   BIGINT,
    trader_id    BIGINT,
    symbol_id    BIGINT,
    margin       DOUBLE PRECISION,
    profit       DOUBLE PRECISION,
    lot_volume   DOUBLE PRECISION,
    commission   DOUBLE PRECISION,
    point_margin DOUBLE PRECISION,
    trades_count INTEGER,
    deals_count  INTEGER,
    orders_count INTEGER,
    plus_trades  INTEGER,
    plus_profit  DOUBLE PRECISION,
    minus_trades INTEGER,
    minus_profit DOUBLE PRECISION,
    sum_r        DOUBLE PRECISION)
AS
BEGIN
    IF (mode IS DISTINCT FROM 1) THEN
        EXIT;
    FOR SELECT account_id, trader_id, symbol_id, margin, profit, lot_volume, commission, point_margin,
               trades_count, deals_count, orders_count, plus_trades, plus_profit, minus_trades,
               minus_profit, sum_r
        FROM summary_rows
        WHERE qid = :query_id
        ORDER BY account_id, trader_id, symbol_id
        INTO :account_id, :trader_id, :symbol_id, :margin, :profit, :lot_volume, :commission, :point_margin,
             :trades_count, :deals_count, :orders_count, :plus_trades, :plus_profit, :minus_trades,
             :minus_profit, :sum_r
    DO
        SUSPEND;
END^

/* The Total statistics of one side of total_trades: 0 all trades, -1 longs,
   +1 shorts. */
CREATE PROCEDURE total_block (side INTEGER)
RETURNS (
    profit           DOUBLE PRECISION,
    commission       DOUBLE PRECISION,
    trades           INTEGER,
    avg_profit       DOUBLE PRECISION,
    lot_profit       DOUBLE PRECISION,
    profit_pct       DOUBLE PRECISION,
    avg_time         DOUBLE PRECISION,
    plus_trades      INTEGER,
    plus_trades_pct  DOUBLE PRECISION,
    income           DOUBLE PRECISION,
    avg_income       DOUBLE PRECISION,
    lot_income       DOUBLE PRECISION,
    lot_income_pct   DOUBLE PRECISION,
    avg_plus_time    DOUBLE PRECISION,
    max_plus_series  INTEGER,
    minus_trades     INTEGER,
    minus_trades_pct DOUBLE PRECISION,
    loss             DOUBLE PRECISION,
    avg_loss         DOUBLE PRECISION,
    lot_loss         DOUBLE PRECISION,
    lot_loss_pct     DOUBLE PRECISION,
    avg_minus_time   DOUBLE PRECISION,
    max_minus_series INTEGER,
    max_drawdown     DOUBLE PRECISION,
    drawdown_date    TIMESTAMP)
AS
DECLARE VARIABLE t_close TIMESTAMP;
DECLARE VARIABLE t_volume DOUBLE PRECISION;
DECLARE VARIABLE t_holding DOUBLE PRECISION;
DECLARE VARIABLE t_commission DOUBLE PRECISION;
DECLARE VARIABLE t_profit DOUBLE PRECISION;
DECLARE VARIABLE volume DOUBLE PRECISION = 0;
DECLARE VARIABLE holding DOUBLE PRECISION = 0;
DECLARE VARIABLE plus_volume DOUBLE PRECISION = 0;
DECLARE VARIABLE plus_holding DOUBLE PRECISION = 0;
DECLARE VARIABLE minus_volume DOUBLE PRECISION = 0;
DECLARE VARIABLE minus_holding DOUBLE PRECISION = 0;
DECLARE VARIABLE peak DOUBLE PRECISION = 0;
DECLARE VARIABLE plus_series INTEGER = 0;
DECLARE VARIABLE minus_series INTEGER = 0;
DECLARE VARIABLE decided INTEGER;
BEGIN
    profit = 0; commission = 0; trades = 0; avg_profit = 0; lot_profit = 0; profit_pct = 0; avg_time = 0;
    plus_trades = 0; plus_trades_pct = 0; income = 0; avg_income = 0; lot_income = 0; lot_income_pct = 0;
    avg_plus_time = 0; max_plus_series = 0; minus_trades = 0; minus_trades_pct = 0; loss = 0; avg_loss = 0;
    lot_loss = 0; lot_loss_pct = 0; avg_minus_time = 0; max_minus_series = 0; max_drawdown = 0;
    drawdown_date = NULL;
    side = SIGN(COALESCE(side, 0));
    FOR SELECT m.close_dt, m.volume, m.holding, m.commission, m.profit
        FROM total_trades m
        WHERE :side = 0 OR (:side < 0 AND m.direction < 0) OR (:side > 0 AND m.direction > 0)
        ORDER BY m.close_dt, m.id
        INTO :t_close, :t_volume, :t_holding, :t_commission, :t_profit
    DO
    BEGIN
        profit = profit + t_profit;
        commission = commission + t_commission;
        trades = trades + 1;
        holding = holding + t_holding;
        volume = volume + t_volume;
        IF (drawdown_date IS NULL) THEN
            drawdown_date = t_close;
        IF (profit > peak) THEN
            peak = profit;
        ELSE IF (profit - peak < max_drawdown) THEN
        BEGIN
            max_drawdown = profit - peak;
            drawdown_date = t_close;
        END
        IF (t_profit > 0.00001) THEN
        BEGIN
            income = income + t_profit;
            plus_trades = plus_trades + 1;
            plus_holding = plus_holding + t_holding;
            plus_volume = plus_volume + t_volume;
            plus_series = plus_series + 1;
            IF (plus_series > max_plus_series) THEN
                max_plus_series = plus_series;
        END
        ELSE
            plus_series = 0;
        IF (t_profit < -0.00001) THEN
        BEGIN
            loss = loss + t_profit;
            minus_trades = minus_trades + 1;
            minus_holding = minus_holding + t_holding;
            minus_volume = minus_volume + t_volume;
            minus_series = minus_series + 1;
            IF (minus_series > max_minus_series) THEN
                max_minus_series = minus_series;
        END
        ELSE
            minus_series = 0;
    END
    IF (trades > 0) THEN
    BEGIN
        avg_profit = profit / trades;
        IF (profit > 0.5) THEN
            profit_pct = avg_profit / profit * 100;
        avg_time = holding / trades;
    END
    IF (volume > 0.001) THEN
        lot_profit = profit / volume;
    decided = plus_trades + minus_trades;
    IF (decided > 0) THEN
    BEGIN
        plus_trades_pct = CAST(plus_trades AS DOUBLE PRECISION) / decided * 100;
        minus_trades_pct = CAST(minus_trades AS DOUBLE PRECISION) / decided * 100;
    END
    IF (plus_trades > 0) THEN
    BEGIN
        avg_income = income / plus_trades;
        avg_plus_time = plus_holding / plus_trades;
    END
    IF (plus_volume > 0.001) THEN
        lot_income = income / plus_volume;
    IF (volume > 0.001 AND income > 0.0001) THEN
        lot_income_pct = lot_income / income * 100;
    IF (minus_trades > 0) THEN
    BEGIN
        avg_loss = loss / minus_trades;
        avg_minus_time = minus_holding / minus_trades;
    END
    IF (minus_volume > 0.001) THEN
        lot_loss = loss / minus_volume;
    IF (volume > 0.001 AND loss < -0.0001) THEN
        lot_loss_pct = lot_loss / loss * 100;
    SUSPEND;
END^

/* The Total statistics of the trades that pass the ten filter parameters:
   25 columns each for all trades, long trades and short trades. */
CREATE PROCEDURE get_total (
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
    all_profit DOUBLE PRECISION,
    all_commission DOUBLE PRECISION,
    all_trades INTEGER,
    all_avg_profit DOUBLE PRECISION,
    all_lot_profit DOUBLE PRECISION,
    all_profit_pct DOUBLE PRECISION,
    all_avg_time DOUBLE PRECISION,
    all_plus_trades INTEGER,
    all_plus_trades_pct DOUBLE PRECISION,
    all_income DOUBLE PRECISION,
    all_avg_income DOUBLE PRECISION,
    all_lot_income DOUBLE PRECISION,
    all_lot_income_pct DOUBLE PRECISION,
    all_avg_plus_time DOUBLE PRECISION,
    all_max_plus_series INTEGER,
    all_minus_trades INTEGER,
    all_minus_trades_pct DOUBLE PRECISION,
    all_loss DOUBLE PRECISION,
    all_avg_loss DOUBLE PRECISION,
    all_lot_loss DOUBLE PRECISION,
    all_lot_loss_pct DOUBLE PRECISION,
    all_avg_minus_time DOUBLE PRECISION,
    all_max_minus_series INTEGER,
    all_max_drawdown DOUBLE PRECISION,
    all_drawdown_date TIMESTAMP,
    long_profit DOUBLE PRECISION,
    long_commission DOUBLE PRECISION,
    long_trades INTEGER,
    long_avg_profit DOUBLE PRECISION,
    long_lot_profit DOUBLE PRECISION,
    long_profit_pct DOUBLE PRECISION,
    long_avg_time DOUBLE PRECISION,
    long_plus_trades INTEGER,
    long_plus_trades_pct DOUBLE PRECISION,
    long_income DOUBLE PRECISION,
    long_avg_income DOUBLE PRECISION,
    long_lot_income DOUBLE PRECISION,
    long_lot_income_pct DOUBLE PRECISION,
    long_avg_plus_time DOUBLE PRECISION,
    long_max_plus_series INTEGER,
    long_minus_trades INTEGER,
    long_minus_trades_pct DOUBLE PRECISION,
    long_loss DOUBLE PRECISION,
    long_avg_loss DOUBLE PRECISION,
    long_lot_loss DOUBLE PRECISION,
    long_lot_loss_pct DOUBLE PRECISION,
    long_avg_minus_time DOUBLE PRECISION,
    long_max_minus_series INTEGER,
    long_max_drawdown DOUBLE PRECISION,
    long_drawdown_date TIMESTAMP,
    short_profit DOUBLE PRECISION,
    short_commission DOUBLE PRECISION,
    short_trades INTEGER,
    short_avg_profit DOUBLE PRECISION,
    short_lot_profit DOUBLE PRECISION,
    short_profit_pct DOUBLE PRECISION,
    short_avg_time DOUBLE PRECISION,
    short_plus_trades INTEGER,
    short_plus_trades_pct DOUBLE PRECISION,
    short_income DOUBLE PRECISION,
    short_avg_income DOUBLE PRECISION,
    short_lot_income DOUBLE PRECISION,
    short_lot_income_pct DOUBLE PRECISION,
    short_avg_plus_time DOUBLE PRECISION,
    short_max_plus_series INTEGER,
    short_minus_trades INTEGER,
    short_minus_trades_pct DOUBLE PRECISION,
    short_loss DOUBLE PRECISION,
    short_avg_loss DOUBLE PRECISION,
    short_lot_loss DOUBLE PRECISION,
    short_lot_loss_pct DOUBLE PRECISION,
    short_avg_minus_time DOUBLE PRECISION,
    short_max_minus_series INTEGER,
    short_max_drawdown DOUBLE PRECISION,
    short_drawdown_date TIMESTAMP)
AS
BEGIN
    EXECUTE PROCEDURE fill_steps_tmp;
    DELETE FROM total_trades;
    INSERT INTO total_trades (id, close_dt, direction, volume, holding, commission, profit)
        SELECT id, close_dt, direction, volume, holding, commission, profit
        FROM trade_money (:accounts_qid, :traders_qid, :symbols_qid, :dir_filter, :begin_dt, :end_dt,
                          :time_from, :time_to, :low_bound, :high_bound);
    SELECT * FROM total_block (0)
        INTO :all_profit, :all_commission, :all_trades, :all_avg_profit, :all_lot_profit, :all_profit_pct,
             :all_avg_time, :all_plus_trades, :all_plus_trades_pct, :all_income, :all_avg_income,
             :all_lot_income, :all_lot_income_pct, :all_avg_plus_time, :all_max_plus_series,
             :all_minus_trades, :all_minus_trades_pct, :all_loss, :all_avg_loss, :all_lot_loss,
             :all_lot_loss_pct, :all_avg_minus_time, :all_max_minus_series, :all_max_drawdown,
             :all_drawdown_date;
    SELECT * FROM total_block (-1)
        INTO :long_profit, :long_commission, :long_trades, :long_avg_profit, :long_lot_profit,
             :long_profit_pct, :long_avg_time, :long_plus_trades, :long_plus_trades_pct, :long_income,
             :long_avg_income, :long_lot_income, :long_lot_income_pct, :long_avg_plus_time,
             :long_max_plus_series, :long_minus_trades, :long_minus_trades_pct, :long_loss, :long_avg_loss,
             :long_lot_loss, :long_lot_loss_pct, :long_avg_minus_time, :long_max_minus_series,
             :long_max_drawdown, :long_drawdown_date;
    SELECT * FROM total_block (1)
        INTO :short_profit, :short_commission, :short_trades, :short_avg_profit, :short_lot_profit,
             :short_profit_pct, :short_avg_time, :short_plus_trades, :short_plus_trades_pct, :short_income,
             :short_avg_income, :short_lot_income, :short_lot_income_pct, :short_avg_plus_time,
             :short_max_plus_series, :short_minus_trades, :short_minus_trades_pct, :short_loss,
             :short_avg_loss, :short_lot_loss, :short_lot_loss_pct, :short_avg_minus_time,
             :short_max_minus_series, :short_max_drawdown, :short_drawdown_date;
    SUSPEND;
END^

SET TERM ; ^
