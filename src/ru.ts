<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
</context>
</TS>
