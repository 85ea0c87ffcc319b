<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CommentDialog</name>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CommissionDialog</name>
    <message>
        <source>Commission</source>
        <translation>Комиссия</translation>
    </message>
    <message>
        <source>Ticker</source>
        <translation>Тикер</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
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
        <source>USD</source>
        <translation>USD</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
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
    <name>DealEditDialog</name>
    <message>
        <source>Deal Edit</source>
        <translation>Редактирование сделки</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>Цена</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Количество</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Направление</translation>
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
        <source>Ticker</source>
        <translation>Тикер</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Счёт</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Amount can&apos;t be equal to zero</source>
        <translation>Количество не может быть равно нулю</translation>
    </message>
    <message>
        <source>Amount can&apos;t be negative</source>
        <translation>Количество не может быть отрицательным</translation>
    </message>
    <message>
        <source>Price can&apos;t be equal to zero</source>
        <translation>Цена не может быть равна нулю</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>DealsWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Change strategy</source>
        <translation>Сменить стратегию</translation>
    </message>
    <message>
        <source>&lt;empty strategy&gt;</source>
        <translation>&lt;пустая стратегия&gt;</translation>
    </message>
    <message>
        <source>New strategy...</source>
        <translation>Новая стратегия...</translation>
    </message>
    <message>
        <source>Don&apos;t use</source>
        <translation>Не учитывать</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Восстановить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>DeleteCalculationsDlg</name>
    <message>
        <source>Accounts</source>
        <translation>Счета</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Скрытые</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Visibility</source>
        <translation>Видимость</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Traders</source>
        <translation>Стратегии</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>С:</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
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
    <name>DeleteOrdersDlg</name>
    <message>
        <source>Delete Orders Dialog</source>
        <translation>Удаление заявок</translation>
    </message>
    <message>
        <source>Select the last date until you want delete orders</source>
        <translation>Выберите дату, до которой удалить заявки</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>DiaryWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>Пн</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>Вт</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>Ср</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>Чт</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>Пт</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>Сб</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>Вс</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Прибыль</translation>
    </message>
    <message>
        <source>Day of week</source>
        <translation>День недели</translation>
    </message>
    <message>
        <source>Average +/-</source>
        <translation>Среднее +/-</translation>
    </message>
    <message>
        <source>Percent +/-</source>
        <translation>Процент +/-</translation>
    </message>
    <message>
        <source>Daily Profit</source>
        <translation>Прибыль по дням</translation>
    </message>
    <message>
        <source>Efficiency</source>
        <translation>Эффективность</translation>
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
    <name>GraphicsWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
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
    <name>L4IFiltersWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Filter for traders:</source>
        <translation>Фильтр участников:</translation>
    </message>
    <message>
        <source>Exchange:</source>
        <translation>Биржа:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Год:</translation>
    </message>
    <message>
        <source>RTS</source>
        <translation>РТС</translation>
    </message>
    <message>
        <source>UX</source>
        <translation>УБ</translation>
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
        <source>Import Deals</source>
        <translation>Загрузить сделки</translation>
    </message>
</context>
<context>
    <name>L4IWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Exchange:</source>
        <translation>Биржа:</translation>
    </message>
    <message>
        <source>RTS</source>
        <translation>РТС</translation>
    </message>
    <message>
        <source>UX</source>
        <translation>УБ</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Год:</translation>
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
        <source>Get stat</source>
        <translation>Загрузить статистику</translation>
    </message>
    <message>
        <source>Import Deals</source>
        <translation>Загрузить сделки</translation>
    </message>
    <message>
        <source>loaded</source>
        <translation>загружено</translation>
    </message>
    <message>
        <source>Responce error</source>
        <translation>Ошибка ответа</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Загрузка...</translation>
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
    <message>
        <source>this is the journal itself</source>
        <translation>это сам журнал</translation>
    </message>
    <message>
        <source>Export database name</source>
        <translation>Имя копии базы</translation>
    </message>
    <message>
        <source>no journal is open</source>
        <translation>журнал не открыт</translation>
    </message>
    <message>
        <source>Export database</source>
        <translation>Экспорт базы</translation>
    </message>
    <message>
        <source>The journal was not copied to &quot;%1&quot;: %2.</source>
        <translation>Журнал не скопирован в «%1»: %2.</translation>
    </message>
    <message>
        <source>Export file name</source>
        <translation>Имя файла экспорта</translation>
    </message>
    <message>
        <source>Loading deals... Please wait...</source>
        <translation>Загрузка сделок... Подождите...</translation>
    </message>
    <message>
        <source>QScalp trade log</source>
        <translation>Журнал сделок QScalp</translation>
    </message>
    <message>
        <source>Alfa-Direct local database</source>
        <translation>Локальная база Альфа-Директ</translation>
    </message>
</context>
<context>
    <name>NEquityChart</name>
    <message>
        <source>Chart of profit grouped by trades</source>
        <translation>График прибыли по сделкам</translation>
    </message>
    <message>
        <source>Chart of profit grouped by date</source>
        <translation>График прибыли по датам</translation>
    </message>
    <message>
        <source>Comission</source>
        <translation>Комиссия</translation>
    </message>
    <message>
        <source>Gross</source>
        <translation>Валовая</translation>
    </message>
    <message>
        <source>Net</source>
        <translation>Чистая</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Tickers</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Show disabled</source>
        <translation>Показать отключённые</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Счета</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включено</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Strategies</source>
        <translation>Стратегии</translation>
    </message>
    <message>
        <source>Terminal</source>
        <translation>Терминал</translation>
    </message>
    <message>
        <source>Precision:</source>
        <translation>Точность:</translation>
    </message>
    <message>
        <source>Quik API</source>
        <translation>Quik API</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Путь:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Transaq Connector</source>
        <translation>Transaq Connector</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>Логин:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Ip:</source>
        <translation>IP:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Журнал терминала</translation>
    </message>
    <message>
        <source>Template: </source>
        <translation>Шаблон: </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Rub</source>
        <translation>Руб</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Quik Directory</source>
        <translation>Папка Quik</translation>
    </message>
    <message>
        <source>Drive Directory</source>
        <translation>Папка журнала терминала</translation>
    </message>
</context>
<context>
    <name>OrdersWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Deals</source>
        <translation>Сделки</translation>
    </message>
</context>
<context>
    <name>PositionsWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Change strategy</source>
        <translation>Сменить стратегию</translation>
    </message>
    <message>
        <source>&lt;empty strategy&gt;</source>
        <translation>&lt;пустая стратегия&gt;</translation>
    </message>
    <message>
        <source>New strategy...</source>
        <translation>Новая стратегия...</translation>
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
    <name>ReferencesWidget</name>
    <message>
        <source>References</source>
        <translation>Справочники</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Счета</translation>
    </message>
    <message>
        <source>Traders</source>
        <translation>Стратегии</translation>
    </message>
    <message>
        <source>Tickers</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>USD</source>
        <translation>USD</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Диалог</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Start calculation of trades</source>
        <translation>Запускать расчёт сделок</translation>
    </message>
    <message>
        <source>Precision:</source>
        <translation>Точность:</translation>
    </message>
    <message>
        <source>Quik API</source>
        <translation>Quik API</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Путь:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Start import deals from Quik</source>
        <translation>Запускать импорт сделок из Quik</translation>
    </message>
    <message>
        <source>Transaq Connector</source>
        <translation>Transaq Connector</translation>
    </message>
    <message>
        <source>Login:</source>
        <translation>Логин:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Пароль:</translation>
    </message>
    <message>
        <source>Ip:</source>
        <translation>IP:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Порт:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Quik Directory</source>
        <translation>Папка Quik</translation>
    </message>
</context>
<context>
    <name>SummaryWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>TickerInfoWidget</name>
    <message>
        <source>Tickers Info</source>
        <translation>Инструменты биржи</translation>
    </message>
    <message>
        <source>RTS Futures</source>
        <translation>Фьючерсы РТС</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>FullName</source>
        <translation>Полное название</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Expiration</source>
        <translation>Исполнение</translation>
    </message>
    <message>
        <source>RTS Options</source>
        <translation>Опционы РТС</translation>
    </message>
    <message>
        <source>Ref</source>
        <translation>Код</translation>
    </message>
    <message>
        <source>Base</source>
        <translation>Базовый актив</translation>
    </message>
    <message>
        <source>RTS Standart</source>
        <translation>РТС Стандарт</translation>
    </message>
    <message>
        <source>Ticker</source>
        <translation>Тикер</translation>
    </message>
    <message>
        <source>ISIN</source>
        <translation>ISIN</translation>
    </message>
    <message>
        <source>RTS Classica</source>
        <translation>РТС Классика</translation>
    </message>
    <message>
        <source>UX Futures</source>
        <translation>Фьючерсы УБ</translation>
    </message>
    <message>
        <source>UX Options</source>
        <translation>Опционы УБ</translation>
    </message>
    <message>
        <source>UX Spot</source>
        <translation>Спот УБ</translation>
    </message>
    <message>
        <source>symbols.txt</source>
        <translation>symbols.txt</translation>
    </message>
    <message>
        <source>Ticker:</source>
        <translation>Тикер:</translation>
    </message>
    <message>
        <source>FullCode:</source>
        <translation>Полный код:</translation>
    </message>
    <message>
        <source>Market:</source>
        <translation>Рынок:</translation>
    </message>
    <message>
        <source>Lot:</source>
        <translation>Лот:</translation>
    </message>
    <message>
        <source>FullCode</source>
        <translation>Полный код</translation>
    </message>
    <message>
        <source>Market</source>
        <translation>Рынок</translation>
    </message>
    <message>
        <source>Lot</source>
        <translation>Лот</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Загрузить</translation>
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
<context>
    <name>TotalWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>All Trades</source>
        <translation>Все сделки</translation>
    </message>
    <message>
        <source>Longs</source>
        <translation>Длинные</translation>
    </message>
    <message>
        <source>Shorts</source>
        <translation>Короткие</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Прибыль</translation>
    </message>
    <message>
        <source>Commission</source>
        <translation>Комиссия</translation>
    </message>
    <message>
        <source>Trades</source>
        <translation>Сделки</translation>
    </message>
    <message>
        <source>Avg Profit</source>
        <translation>Средняя прибыль</translation>
    </message>
    <message>
        <source>Profit %</source>
        <translation>Прибыль %</translation>
    </message>
    <message>
        <source>Lot Profit</source>
        <translation>Прибыль на лот</translation>
    </message>
    <message>
        <source>Lot Profit PP</source>
        <translation>Прибыль на лот, п.</translation>
    </message>
    <message>
        <source>Avg Time</source>
        <translation>Среднее время</translation>
    </message>
    <message>
        <source>Plus Trades</source>
        <translation>Прибыльные</translation>
    </message>
    <message>
        <source>Plus Trades %</source>
        <translation>Прибыльные %</translation>
    </message>
    <message>
        <source>Income</source>
        <translation>Доход</translation>
    </message>
    <message>
        <source>Avg Income</source>
        <translation>Средний доход</translation>
    </message>
    <message>
        <source>Lot Income</source>
        <translation>Доход на лот</translation>
    </message>
    <message>
        <source>Lot Income PP</source>
        <translation>Доход на лот, п.</translation>
    </message>
    <message>
        <source>Lot Income %</source>
        <translation>Доход на лот %</translation>
    </message>
    <message>
        <source>Avg Lot Time</source>
        <translation>Среднее время лота</translation>
    </message>
    <message>
        <source>Max Series</source>
        <translation>Макс. серия</translation>
    </message>
    <message>
        <source>Minus Trades</source>
        <translation>Убыточные</translation>
    </message>
    <message>
        <source>Minus Trades %</source>
        <translation>Убыточные %</translation>
    </message>
    <message>
        <source>Loss</source>
        <translation>Убыток</translation>
    </message>
    <message>
        <source>Avg Loss</source>
        <translation>Средний убыток</translation>
    </message>
    <message>
        <source>Lot Loss</source>
        <translation>Убыток на лот</translation>
    </message>
    <message>
        <source>Lot Loss PP</source>
        <translation>Убыток на лот, п.</translation>
    </message>
    <message>
        <source>Lot Loss %</source>
        <translation>Убыток на лот %</translation>
    </message>
    <message>
        <source>Max Down</source>
        <translation>Макс. просадка</translation>
    </message>
    <message>
        <source>Down Date</source>
        <translation>Дата просадки</translation>
    </message>
    <message>
        <source>Max Day Down</source>
        <translation>Макс. дневная просадка</translation>
    </message>
    <message>
        <source>Day Down Date</source>
        <translation>Дата дневной просадки</translation>
    </message>
</context>
<context>
    <name>TraderDialog</name>
    <message>
        <source>Strategy</source>
        <translation>Стратегия</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TradesWidget</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Deals</source>
        <translation>Сделки</translation>
    </message>
    <message>
        <source>Pips</source>
        <translation>Пункты</translation>
    </message>
    <message>
        <source>Trades</source>
        <translation>Сделок</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Час</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Прибыль</translation>
    </message>
    <message>
        <source>Change strategy</source>
        <translation>Сменить стратегию</translation>
    </message>
    <message>
        <source>&lt;empty strategy&gt;</source>
        <translation>&lt;пустая стратегия&gt;</translation>
    </message>
    <message>
        <source>New strategy...</source>
        <translation>Новая стратегия...</translation>
    </message>
</context>
<context>
    <name>Transaq</name>
    <message>
        <source>Transaq disconnected</source>
        <translation>Transaq отключён</translation>
    </message>
</context>
<context>
    <name>Velmora::DdeClient</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Couldn&apos;t determine date format</source>
        <translation>Не удалось определить формат даты</translation>
    </message>
</context>
<context>
    <name>Velmora::DdeDealsClient</name>
    <message>
        <source>Wrong deals table format</source>
        <translation>Неверный формат таблицы сделок</translation>
    </message>
</context>
<context>
    <name>Velmora::DdeOrdersClient</name>
    <message>
        <source>Wrong orders table format</source>
        <translation>Неверный формат таблицы заявок</translation>
    </message>
</context>
<context>
    <name>Velmora::DdeParamsClient</name>
    <message>
        <source>Wrong params table format</source>
        <translation>Неверный формат таблицы параметров</translation>
    </message>
</context>
<context>
    <name>orvane::BPI::StatsDataModel</name>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Место</translation>
    </message>
    <message>
        <source>Zachet</source>
        <translation>Зачёт</translation>
    </message>
    <message>
        <source>Nick</source>
        <translation>Ник</translation>
    </message>
    <message>
        <source>Broker</source>
        <translation>Брокер</translation>
    </message>
    <message>
        <source>Registration Date</source>
        <translation>Дата регистрации</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Итого</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Заявки</translation>
    </message>
    <message>
        <source>Trades</source>
        <translation>Сделки</translation>
    </message>
    <message>
        <source>Equity %</source>
        <translation>Доходность %</translation>
    </message>
    <message>
        <source>Equity rub</source>
        <translation>Доход, руб.</translation>
    </message>
    <message>
        <source>Summary equity %</source>
        <translation>Общая доходность %</translation>
    </message>
    <message>
        <source>Summary equity rub</source>
        <translation>Общий доход, руб.</translation>
    </message>
</context>
</TS>
