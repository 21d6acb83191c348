#include "net/download/HttpRequest.h"

#include "core/files/FileUtils.h"
#include "core/logging/ZLogger.h"
#include "core/tasks/BaseCoroutineHelper.h"
#include "platform/script/LuaValue.h"
#include "platform/text/Base64.h"
#include "resources/simple/GuardedCall.h"
#include "resources/simple/SimpleDownloader.h"

namespace Vesk {

namespace {

Ref<Task> Run(const std::string& path, const HttpRequest::OnRequestFinished& onRequestFinished, Ref<WebForm> form,
              std::optional<SimpleDownloader::Headers> headers) {
    // A script that wants no answer passes no callback.
    const SimpleDownloader::OnDownloadFinished finished = [onRequestFinished](bool ok, Ref<WebRequest> request) {
        if (onRequestFinished)
            onRequestFinished(ok ? std::optional(request->text()) : std::nullopt);
    };
    return CoroutineHelper::Instance()->StartCoroutine(
        SimpleDownloader::DownloadFile(path, false, finished, {}, std::move(form), false, std::move(headers)));
}

std::string Text(const Any& value) {
    return value.ToString();
}

/// Every key and value, less the two that name the file's fields.
Ref<WebForm> MakeForm(const Ref<LuaTable>& table, std::optional<std::string>& fileField,
                      std::optional<std::string>& lengthField) {
    if (!table)
        throw ArgumentError("RequestByUrl with a form needs the form's table, which may be empty");
    Ref<WebForm> form = New<WebForm>();
    for (const Any& key : table->Keys()) {
        const std::string name = Text(key);
        const std::string value = Text(table->Get<Any>(key));
        if (name == HttpRequest::FileBytesKey)
            fileField = value;
        else if (name == HttpRequest::FileBytesLenKey)
            lengthField = value;
        else
            form->AddField(name, value);
    }
    return form;
}

Routine SendAndForget(Ref<WebRequest> request) {
    co_await request->Send();
    request->Dispose();
}

} // namespace

Ref<Task> HttpRequest::RequestByUrl(const std::string& path, OnRequestFinished onRequestFinished) {
    return Run(path, onRequestFinished, nullptr, std::nullopt);
}

Ref<Task> HttpRequest::RequestByUrl(const std::string& path, OnRequestFinished onRequestFinished,
                                    const Ref<LuaTable>& form) {
    std::optional<std::string> fileField, lengthField;
    return Run(path, onRequestFinished, MakeForm(form, fileField, lengthField), std::nullopt);
}

Ref<Task> HttpRequest::RequestByUrl(const std::string& path, OnRequestFinished onRequestFinished,
                                    const Ref<LuaTable>& form, const Ref<LuaTable>& header,
                                    const std::optional<std::string>& filePath) {
    std::optional<SimpleDownloader::Headers> headers;
    if (header) {
        headers.emplace();
        for (const Any& key : header->Keys()) {
            const std::string name = Text(key);
            const std::string value = Text(header->Get<Any>(key));
            if (name.find_first_of("\r\n") != name.npos || value.find_first_of("\r\n") != value.npos)
                throw ArgumentError("A request header must not hold a line break: " + name);
            (*headers)[name] = value;
        }
    }

    std::optional<std::string> fileField, lengthField;
    const Ref<WebForm> fields = MakeForm(form, fileField, lengthField);
    if (filePath && !filePath->empty()) {
        const std::optional<Bytes> file = FileUtils::ReadBinFromFile(*filePath);
        if (!file) {
            if (onRequestFinished)
                if (const auto error = GuardedCall(onRequestFinished, std::optional<std::string>("")))
                    ZLogger::Error("onRequestFinished call error ({0})", *error);
            ZLogger::Error("RequestByUrl read file({0}) error", *filePath);
            return nullptr;
        }
        if (fileField)
            fields->AddField(*fileField, EncodeBase64(*file));
        else
            ZLogger::Warning("RequestByUrl Post File Request not have set fileBytesKey");
        if (lengthField)
            fields->AddField(*lengthField, std::to_string(file->size()));
        else
            ZLogger::Warning("RequestByUrl Post File Request not have set fileBytesLenKey");
    }
    return Run(path, onRequestFinished, fields, std::move(headers));
}

Ref<Task> HttpRequest::RequestTextureByUrl(const std::string& path, OnTextureFinished onRequestFinished) {
    const SimpleDownloader::OnDownloadFinished finished = [onRequestFinished](bool ok, Ref<WebRequest> request) {
        if (onRequestFinished)
            onRequestFinished(ok ? request->texture() : nullptr);
    };
    return CoroutineHelper::Instance()->StartCoroutine(
        SimpleDownloader::DownloadFile(path, false, finished, {}, nullptr, true));
}

void HttpRequest::CancelRequestByUrl(const Ref<Task>& task) {
    CoroutineHelper::Instance()->StopCoroutine(task);
}

void BaseHttpRequest::Get(const std::string& url) {
    BaseCoroutineHelper::Instance()->StartCoroutine(SendAndForget(WebRequest::Get(url)));
}

void BaseHttpRequest::Post(const std::string& url, const Ref<WebForm>& form) {
    BaseCoroutineHelper::Instance()->StartCoroutine(SendAndForget(WebRequest::Post(url, form)));
}

} // namespace Vesk
