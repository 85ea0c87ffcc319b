<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>DatabaseGateway</name>
    <message>
        <source>Driver &quot;%1&quot; not available</source>
        <translation>Драйвер &quot;%1&quot; недоступен</translation>
    </message>
    <message>
        <source>Wrong database folder (&quot;%1&quot;), can&apos;t locate files (%2)</source>
        <translation>Неверная папка базы данных (&quot;%1&quot;), не найдены файлы (%2)</translation>
    </message>
    <message>
        <source>Database initialization error.</source>
        <translation>Ошибка инициализации базы данных.</translation>
    </message>
    <message>
        <source>Registration date</source>
        <translation>Дата регистрации</translation>
    </message>
</context>
<context>
    <name>FiltersWidget</name>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Сегодня</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>День</translation>
    </message>
    <message>
        <source>Eve</source>
        <translation>Вечер</translation>
    </message>
    <message>
        <source>Begin:</source>
        <translation>Начало:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Конец:</translation>
    </message>
    <message>
        <source>Between:</source>
        <translation>Между:</translation>
    </message>
    <message>
        <source>      Direction:</source>
        <translation>      Направление:</translation>
    </message>
    <message>
        <source>Long/Short</source>
        <translation>Лонг/Шорт</translation>
    </message>
    <message>
        <source>Long</source>
        <translation>Лонг</translation>
    </message>
    <message>
        <source>Short</source>
        <translation>Шорт</translation>
    </message>
    <message>
        <source>&lt;br&gt;► &lt;b&gt;Group rows by day&lt;/b&gt; &lt;i&gt;- union all trades in one day&lt;/i&gt;&lt;br&gt;&lt;br&gt;
► &lt;b&gt;Group rows by week&lt;/b&gt; &lt;i&gt;- union all trades in one week. Date will switch to monday of this week.&lt;/i&gt;&lt;br&gt;&lt;br&gt;
► &lt;b&gt;Group rows by month&lt;/b&gt; &lt;i&gt;- union all trades in one month. Date will switch to first day of this month.&lt;/i&gt;&lt;br&gt;</source>
        <translation>&lt;br&gt;► &lt;b&gt;Группировать по дням&lt;/b&gt; &lt;i&gt;- объединить все сделки одного дня&lt;/i&gt;&lt;br&gt;&lt;br&gt;
► &lt;b&gt;Группировать по неделям&lt;/b&gt; &lt;i&gt;- объединить все сделки одной недели. Дата станет понедельником этой недели.&lt;/i&gt;&lt;br&gt;&lt;br&gt;
► &lt;b&gt;Группировать по месяцам&lt;/b&gt; &lt;i&gt;- объединить все сделки одного месяца. Дата станет первым днём этого месяца.&lt;/i&gt;&lt;br&gt;</translation>
    </message>
    <message>
        <source>By Days</source>
        <translation>По дням</translation>
    </message>
    <message>
        <source>By Weeks</source>
        <translation>По неделям</translation>
    </message>
    <message>
        <source>By Months</source>
        <translation>По месяцам</translation>
    </message>
    <message>
        <source>      Volume: </source>
        <translation>      Объём: </translation>
    </message>
    <message>
        <source>Min Volume</source>
        <translation>Мин. объём</translation>
    </message>
    <message>
        <source>Max Volume</source>
        <translation>Макс. объём</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Счета</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Объединить</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Visibility</source>
        <translation>Видимость</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Тикеры</translation>
    </message>
    <message>
        <source>Strategies</source>
        <translation>Стратегии</translation>
    </message>
    <message>
        <source>Short/Long</source>
        <translation>Шорт/Лонг</translation>
    </message>
    <message>
        <source>Sell/Buy</source>
        <translation>Продажа/Покупка</translation>
    </message>
    <message>
        <source>Buy</source>
        <translation>Покупка</translation>
    </message>
    <message>
        <source>Sell</source>
        <translation>Продажа</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Вкл</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл</translation>
    </message>
</context>
<context>
    <name>InfoDialog</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head&gt;&lt;style type=&quot;text/css&quot;&gt;a { color: #8cc8ff; }&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot;font-size: 9pt; color: #ffffff;&quot;&gt;&lt;p&gt;&lt;b&gt;VelmoraTrade&lt;/b&gt; is a trade journal for private traders. It gathers your deals and orders from broker reports, terminal trade logs and connectors, folds them into positions and round-trip trades, and shows the results as tables and charts: a summary, a diary, the equity curve and the totals.&lt;/p&gt;&lt;p&gt;Many thanks to the traders who tried the early versions and sent their reports, questions and ideas.&lt;/p&gt;&lt;p&gt;Site: &lt;a href=&quot;https://velmoratrade.example/&quot;&gt;velmoratrade.example&lt;/a&gt;&lt;br/&gt;Mail: &lt;a href=&quot;mailto:support@velmoratrade.example&quot;&gt;support@velmoratrade.example&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head&gt;&lt;style type=&quot;text/css&quot;&gt;a { color: #8cc8ff; }&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot;font-size: 9pt; color: #ffffff;&quot;&gt;&lt;p&gt;&lt;b&gt;VelmoraTrade&lt;/b&gt; — журнал сделок частного трейдера. Он собирает ваши сделки и заявки из брокерских отчётов, журналов торговых терминалов и подключений, сводит их в позиции и трейды и показывает итоги в таблицах и на графиках: сводка, дневник, кривая капитала и общие итоги.&lt;/p&gt;&lt;p&gt;Спасибо трейдерам, которые пробовали первые версии и присылали свои отчёты, вопросы и идеи.&lt;/p&gt;&lt;p&gt;Сайт: &lt;a href=&quot;https://velmoratrade.example/&quot;&gt;velmoratrade.example&lt;/a&gt;&lt;br/&gt;Почта: &lt;a href=&quot;mailto:support@velmoratrade.example&quot;&gt;support@velmoratrade.example&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Версия: </source>
        <translation>Версия: </translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Журнал Сделок VelmoraTrade</source>
        <translation>Журнал Сделок VelmoraTrade</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Помощь</translation>
    </message>
    <message>
        <source>Import Data</source>
        <translation>Импорт данных</translation>
    </message>
    <message>
        <source>Import from file</source>
        <translation>Импорт из файла</translation>
    </message>
    <message>
        <source>Add deal</source>
        <translation>Добавить сделку</translation>
    </message>
    <message>
        <source>Export Data</source>
        <translation>Экспорт данных</translation>
    </message>
    <message>
        <source>Delete Calculated</source>
        <translation>Удалить расчёты</translation>
    </message>
    <message>
        <source>Update filters</source>
        <translation>Обновить фильтры</translation>
    </message>
    <message>
        <source>Tickers</source>
        <translation>Тикеры</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Руководство</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Скрытые</translation>
    </message>
    <message>
        <source>Equity</source>
        <translation>Эквити</translation>
    </message>
    <message>
        <source>Connection successed!</source>
        <translation>Соединение установлено!</translation>
    </message>
    <message>
        <source>Connection with QScalp successful</source>
        <translation>Соединение с QScalp установлено</translation>
    </message>
    <message>
        <source>Connection failed</source>
        <translation>Ошибка соединения</translation>
    </message>
    <message>
        <source>Connection with QScalp failed</source>
        <translation>Не удалось соединиться с QScalp</translation>
    </message>
    <message>
        <source> Please, wait (don&apos;t switch a windows in this program)</source>
        <translation> Пожалуйста, подождите (не переключайте окна этой программы)</translation>
    </message>
    <message>
        <source>Saving data...</source>
        <translation>Сохранение данных...</translation>
    </message>
    <message>
        <source>Calculating data...</source>
        <translation>Расчёт данных...</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>ID</source>
        <comment>model</comment>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <comment>model</comment>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Visible</source>
        <comment>model</comment>
        <translation>Видимый</translation>
    </message>
    <message>
        <source>Date</source>
        <comment>model</comment>
        <translation>Дата</translation>
    </message>
    <message>
        <source>USD Rate</source>
        <comment>model</comment>
        <translation>Курс USD</translation>
    </message>
    <message>
        <source>RTS Upd</source>
        <comment>model</comment>
        <translation>Обновлён РТС</translation>
    </message>
    <message>
        <source>Account</source>
        <comment>model</comment>
        <translation>Счёт</translation>
    </message>
    <message>
        <source>Strategy</source>
        <comment>model</comment>
        <translation>Стратегия</translation>
    </message>
    <message>
        <source>Ticker</source>
        <comment>model</comment>
        <translation>Тикер</translation>
    </message>
    <message>
        <source>Date/Time</source>
        <comment>model</comment>
        <translation>Дата/Время</translation>
    </message>
    <message>
        <source>Dir</source>
        <comment>model</comment>
        <translation>Напр.</translation>
    </message>
    <message>
        <source>Price</source>
        <comment>model</comment>
        <translation>Цена</translation>
    </message>
    <message>
        <source>Vol</source>
        <comment>model</comment>
        <translation>Объём</translation>
    </message>
    <message>
        <source>Marker</source>
        <comment>model</comment>
        <translation>Маркер</translation>
    </message>
    <message>
        <source>Valid</source>
        <comment>model</comment>
        <translation>Действительна</translation>
    </message>
    <message>
        <source>DealNum</source>
        <comment>model</comment>
        <translation>Номер сделки</translation>
    </message>
    <message>
        <source>OrderNum</source>
        <comment>model</comment>
        <translation>Номер заявки</translation>
    </message>
    <message>
        <source>Part</source>
        <comment>model</comment>
        <translation>Часть</translation>
    </message>
    <message>
        <source>Rest</source>
        <comment>model</comment>
        <translation>Остаток</translation>
    </message>
    <message>
        <source>market_platform</source>
        <comment>model</comment>
        <translation>Площадка</translation>
    </message>
    <message>
        <source>Market</source>
        <comment>model</comment>
        <translation>Рынок</translation>
    </message>
    <message>
        <source>FullName</source>
        <comment>model</comment>
        <translation>Полное имя</translation>
    </message>
    <message>
        <source>Currency</source>
        <comment>model</comment>
        <translation>Валюта</translation>
    </message>
    <message>
        <source>Commission</source>
        <comment>model</comment>
        <translation>Комиссия</translation>
    </message>
    <message>
        <source>BrokerCommission</source>
        <comment>model</comment>
        <translation>Комиссия брокера</translation>
    </message>
    <message>
        <source>Lot</source>
        <comment>model</comment>
        <translation>Лот</translation>
    </message>
    <message>
        <source>Step</source>
        <comment>model</comment>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Description</source>
        <comment>model</comment>
        <translation>Описание</translation>
    </message>
    <message>
        <source>is_active</source>
        <comment>model</comment>
        <translation>Активен</translation>
    </message>
    <message>
        <source>Margin</source>
        <comment>model</comment>
        <translation>Маржа</translation>
    </message>
    <message>
        <source>Profit</source>
        <comment>model</comment>
        <translation>Прибыль</translation>
    </message>
    <message>
        <source>LotProfitPP</source>
        <comment>model</comment>
        <translation>Пункты на лот</translation>
    </message>
    <message>
        <source>Commis</source>
        <comment>model</comment>
        <translation>Комиссия</translation>
    </message>
    <message>
        <source>%</source>
        <comment>model</comment>
        <translation>%</translation>
    </message>
    <message>
        <source>Avg+</source>
        <comment>model</comment>
        <translation>Сред+</translation>
    </message>
    <message>
        <source>Avg-</source>
        <comment>model</comment>
        <translation>Сред-</translation>
    </message>
    <message>
        <source>Trades</source>
        <comment>model</comment>
        <translation>Трейды</translation>
    </message>
    <message>
        <source>Deals</source>
        <comment>model</comment>
        <translation>Сделки</translation>
    </message>
    <message>
        <source>High</source>
        <comment>model</comment>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>Low</source>
        <comment>model</comment>
        <translation>Мин.</translation>
    </message>
    <message>
        <source>Comment</source>
        <comment>model</comment>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>ProfVolRatioPlus</source>
        <comment>model</comment>
        <translation>Приб./объём +</translation>
    </message>
    <message>
        <source>ProfVolRatioMinus</source>
        <comment>model</comment>
        <translation>Приб./объём -</translation>
    </message>
    <message>
        <source>LotProfit</source>
        <comment>model</comment>
        <translation>Прибыль на лот</translation>
    </message>
    <message>
        <source>Comis</source>
        <comment>model</comment>
        <translation>Комиссия</translation>
    </message>
    <message>
        <source>Orders</source>
        <comment>model</comment>
        <translation>Заявки</translation>
    </message>
    <message>
        <source>TrCoef</source>
        <comment>model</comment>
        <translation>Коэф. транз.</translation>
    </message>
    <message>
        <source>TrCost</source>
        <comment>model</comment>
        <translation>Стоим. транз.</translation>
    </message>
    <message>
        <source>Quality</source>
        <comment>model</comment>
        <translation>Качество</translation>
    </message>
    <message>
        <source>AvgVol</source>
        <comment>model</comment>
        <translation>Сред. объём</translation>
    </message>
    <message>
        <source>SumR</source>
        <comment>model</comment>
        <translation>Сумма R</translation>
    </message>
    <message>
        <source>AvgR</source>
        <comment>model</comment>
        <translation>Сред. R</translation>
    </message>
    <message>
        <source>OpenT</source>
        <comment>model</comment>
        <translation>Время откр.</translation>
    </message>
    <message>
        <source>CloseT</source>
        <comment>model</comment>
        <translation>Время закр.</translation>
    </message>
    <message>
        <source>Time</source>
        <comment>model</comment>
        <translation>Время</translation>
    </message>
    <message>
        <source>Pips</source>
        <comment>model</comment>
        <translation>Пункты</translation>
    </message>
    <message>
        <source>Open</source>
        <comment>model</comment>
        <translation>Открытие</translation>
    </message>
    <message>
        <source>Close</source>
        <comment>model</comment>
        <translation>Закрытие</translation>
    </message>
    <message>
        <source>R</source>
        <comment>model</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Count</source>
        <comment>model</comment>
        <translation>Кол-во</translation>
    </message>
    <message>
        <source>+Count</source>
        <comment>model</comment>
        <translation>+Кол-во</translation>
    </message>
    <message>
        <source>-Count</source>
        <comment>model</comment>
        <translation>-Кол-во</translation>
    </message>
    <message>
        <source>+Profit</source>
        <comment>model</comment>
        <translation>+Прибыль</translation>
    </message>
    <message>
        <source>-Profit</source>
        <comment>model</comment>
        <translation>-Прибыль</translation>
    </message>
    <message>
        <source>Long</source>
        <comment>model</comment>
        <translation>Лонг</translation>
    </message>
    <message>
        <source>Short</source>
        <comment>model</comment>
        <translation>Шорт</translation>
    </message>
    <message>
        <source>+AvgT</source>
        <comment>model</comment>
        <translation>+Сред. время</translation>
    </message>
    <message>
        <source>-AvgT</source>
        <comment>model</comment>
        <translation>-Сред. время</translation>
    </message>
    <message>
        <source>Position</source>
        <comment>model</comment>
        <translation>Позиция</translation>
    </message>
    <message>
        <source>MarketType</source>
        <comment>model</comment>
        <translation>Рынок</translation>
    </message>
    <message>
        <source>TraderID</source>
        <comment>model</comment>
        <translation>ID стратегии</translation>
    </message>
    <message>
        <source>Trader</source>
        <comment>model</comment>
        <translation>Участник</translation>
    </message>
    <message>
        <source>Broker</source>
        <comment>model</comment>
        <translation>Брокер</translation>
    </message>
    <message>
        <source>Deposit</source>
        <comment>model</comment>
        <translation>Депозит</translation>
    </message>
    <message>
        <source>Profit %</source>
        <comment>model</comment>
        <translation>Прибыль %</translation>
    </message>
    <message>
        <source>Total %</source>
        <comment>model</comment>
        <translation>Итого %</translation>
    </message>
    <message>
        <source>Total</source>
        <comment>model</comment>
        <translation>Итого</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <comment>model</comment>
        <translation>Загружено</translation>
    </message>
    <message>
        <source>Max</source>
        <comment>model</comment>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>Min</source>
        <comment>model</comment>
        <translation>Мин.</translation>
    </message>
    <message>
        <source>Symbol</source>
        <comment>model</comment>
        <translation>Тикер</translation>
    </message>
    <message>
        <source>Open DT</source>
        <comment>model</comment>
        <translation>Открыта</translation>
    </message>
    <message>
        <source>Open Sum</source>
        <comment>model</comment>
        <translation>Сумма откр.</translation>
    </message>
    <message>
        <source>Close Sum</source>
        <comment>model</comment>
        <translation>Сумма закр.</translation>
    </message>
    <message>
        <source>Closed Sum</source>
        <comment>model</comment>
        <translation>Закрытая сумма</translation>
    </message>
    <message>
        <source>Open Price</source>
        <comment>model</comment>
        <translation>Цена откр.</translation>
    </message>
    <message>
        <source>Closed</source>
        <comment>model</comment>
        <translation>Закрыто</translation>
    </message>
    <message>
        <source>Realized</source>
        <comment>model</comment>
        <translation>Реализовано</translation>
    </message>
    <message>
        <source>Missed</source>
        <comment>model</comment>
        <translation>Упущено</translation>
    </message>
</context>
<context>
    <name>TickersModel</name>
    <message>
        <source>Enable</source>
        <translation>Вкл.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Comission</source>
        <translation>Комиссия</translation>
    </message>
    <message>
        <source>Exchange</source>
        <translation>Биржа</translation>
    </message>
    <message>
        <source>Broker</source>
        <translation>Брокер</translation>
    </message>
    <message>
        <source>Lot</source>
        <translation>Лот</translation>
    </message>
    <message>
        <source>Risk</source>
        <translation>Риск</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>Валюта</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>StepMod</source>
        <translation>Цена шага</translation>
    </message>
</context>
<context>
    <name>ToolBarWidget</name>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Общий фильтр</translation>
    </message>
    <message>
        <source>Add deal</source>
        <translation>Добавить сделку</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Итоги</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Сводка</translation>
    </message>
    <message>
        <source>Trades</source>
        <translation>Трейды</translation>
    </message>
    <message>
        <source>Diary</source>
        <translation>Дневник</translation>
    </message>
    <message>
        <source>Positions</source>
        <translation>Позиции</translation>
    </message>
    <message>
        <source>Deals</source>
        <translation>Сделки</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Заявки</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>График</translation>
    </message>
    <message>
        <source>Candle</source>
        <translation>Свечи</translation>
    </message>
    <message>
        <source>L4I</source>
        <translation>L4I</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export table</source>
        <translation>Экспорт таблицы</translation>
    </message>
    <message>
        <source>Export databse</source>
        <translation>Экспорт базы данных</translation>
    </message>
    <message>
        <source>Delete Calculated</source>
        <translation>Удалить расчёты</translation>
    </message>
    <message>
        <source>Update Filters</source>
        <translation>Обновить фильтры</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Instruction</source>
        <translation>Руководство</translation>
    </message>
    <message>
        <source>Chart mode</source>
        <translation>Режим графика</translation>
    </message>
    <message>
        <source>Group by trades</source>
        <translation>По трейдам</translation>
    </message>
    <message>
        <source>Group by date</source>
        <translation>По датам</translation>
    </message>
</context>
</TS>
