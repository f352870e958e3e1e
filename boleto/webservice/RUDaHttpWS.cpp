#include "boleto/webservice/RUDaHttpWS.h"

#include <openssl/evp.h>

namespace boleto::ws {
namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

void acrescentarLinhas(net::HttpHeaders& h, const std::string& texto) {
  std::size_t inicio = 0;
  while (inicio <= texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string linha = texto.substr(inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const auto dp = linha.find(':');
    if (dp != std::string::npos && dp > 0) h.emplace_back(trim(linha.substr(0, dp)), trim(linha.substr(dp + 1)));
    inicio = fim + 1;
  }
}

}  // namespace

void THttpWS::DefinirIdentidade(const std::string& certificado, const std::string& chave, const std::string& arquivoCRT,
                                const std::string& arquivoKEY) {
  const bool emMemoria = !certificado.empty() && !chave.empty();
  const bool emArquivo = !arquivoCRT.empty() && !arquivoKEY.empty();
  if (!emMemoria && !emArquivo) {
    identidade_ = net::ClientIdentity();
    chaveIdentidade_.clear();
    return;
  }
  // The material is read once per writer; a change of it is noticed by its digest.
  const std::string origem = emMemoria ? "M" + certificado + '\0' + chave : "F" + arquivoCRT + '\0' + arquivoKEY;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(origem.data(), origem.size(), md, &n, EVP_sha256(), nullptr);
  const std::string resumo(reinterpret_cast<char*>(md), n);
  if (resumo == chaveIdentidade_ && !identidade_.empty()) return;
  identidade_ = emMemoria ? net::ClientIdentity::fromData(certificado, chave)
                          : net::ClientIdentity::fromFiles(arquivoCRT, arquivoKEY);
  chaveIdentidade_ = resumo;
}

void THttpWS::Executar(const std::string& metodo, const std::string& url) {
  ResultCode = 0;
  ResultString.clear();
  ErroSocket = 0;
  Resposta.clear();
  net::HttpRequest r;
  r.method = metodo;
  r.url = url;
  for (const auto& linha : Headers) acrescentarLinhas(r.headers, linha);
  if (!MimeType.empty()) r.headers.emplace_back("Content-Type", MimeType);
  r.headers.emplace_back("Expect", "");
  r.body = Documento;
  if (!identidade_.empty()) {
    r.clientX509 = identidade_.certificate();
    r.clientKey = identidade_.key();
  }
  if (!ProxyHost.empty()) {
    r.proxy = ProxyHost + (ProxyPort.empty() ? "" : ":" + ProxyPort);
    r.proxyUser = ProxyUser;
    r.proxyPassword = ProxyPass;
  }
  net::TransferOptions o;
  if (TimeOut > 0) {
    o.timeoutMs = TimeOut;
    o.connectTimeoutMs = std::min<long>(o.connectTimeoutMs, TimeOut);
  }
  if (!ArquivoCAs.empty()) o.caBundle = ArquivoCAs;
  try {
    net::HttpResponse resp = client_.request(r, o);
    ResultCode = resp.status;
    ResultString = TextoStatusHTTP(resp.status);
    Resposta = std::move(resp.body);
  } catch (const net::TransferError& e) {
    ErroSocket = static_cast<int>(e.kind()) + 1;
    throw;
  }
}

std::string TextoStatusHTTP(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
  }
}

}  // namespace boleto::ws
