/*
 * Carries out one JSON exchange with a bank and turns its outcome into answer records.
 * GerarRemessa has the bank's writer build the body in DadosMsg, and Enviar then settles
 * authorization, URL and content type before the request runs. The decompressed answer lands in
 * RetornoWS, while status and message go to the driver's reader, so that reader must exist before
 * sending. The reader's helpers afterwards copy the status into the title or list records and add
 * the rejections.
 */
#include "boleto/webservice/RUDaBoletoWSREST.h"

#include <zip.h>
#include <zlib.h>

#include <memory>

namespace boleto::ws {
namespace {

// Bytes are compared as unsigned: where char is signed, 0x8B read from the text would be negative
// and never match.
bool comeca(const std::string& s, std::initializer_list<unsigned char> assinatura) {
  if (s.size() < assinatura.size()) return false;
  std::size_t i = 0;
  for (unsigned char b : assinatura)
    if (static_cast<unsigned char>(s[i++]) != b) return false;
  return true;
}

// The window argument also selects the format: 16 + MAX_WBITS expects a gzip header, plain
// MAX_WBITS a zlib one. The limit is tested after each block of 16384 bytes, so memory use passes
// it by about one block at most before the exception.
std::string inflar(const std::string& dados, int janela, std::size_t limite) {
  z_stream z{};
  if (inflateInit2(&z, janela) != Z_OK) throw ERUDaBoletoWSException("Falha ao descomprimir a resposta");
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  char buf[16384];
  int rc;
  // A completely filled buffer may mean that zlib still holds output, so the loop goes on even
  // when the input is used up.
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    // Every way out after inflateInit2 has to call inflateEnd, or the stream's internal state
    // leaks.
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      throw ERUDaBoletoWSException("Resposta comprimida danificada");
    }
    out.append(buf, sizeof buf - z.avail_out);
    if (out.size() > limite) {
      inflateEnd(&z);
      throw ERUDaBoletoWSException("Resposta comprimida grande demais");
    }
  } while (rc != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
  inflateEnd(&z);
  // Input that ran out before the end-of-stream mark is refused, so a cut answer is not handed on
  // as a whole one.
  if (rc != Z_STREAM_END) throw ERUDaBoletoWSException("Resposta comprimida incompleta");
  return out;
}

std::string primeiraEntradaZip(const std::string& dados, std::size_t limite) {
  zip_error_t erro;
  zip_error_init(&erro);
  // The 0 leaves the buffer with the caller: libzip reads straight from dados, which must stay
  // alive until zip_close.
  zip_source_t* src = zip_source_buffer_create(dados.data(), dados.size(), 0, &erro);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &erro) : nullptr;
  if (!z) {
    // zip_open_from_source takes over the source only when it succeeds; after a failure it still
    // has to be freed here, and after a success it must not be.
    if (src) zip_source_free(src);
    zip_error_fini(&erro);
    throw ERUDaBoletoWSException("Resposta zip danificada");
  }
  std::string out;
  zip_stat_t st;
  zip_file_t* f = zip_get_num_entries(z, 0) > 0 && zip_stat_index(z, 0, 0, &st) == 0 ? zip_fopen_index(z, 0, 0) : nullptr;
  bool grande = false;
  if (f) {
    char buf[16384];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      if (out.size() > limite) {
        // The excess is only noted here, so that the entry and the archive are closed before the
        // exception is raised.
        grande = true;
        break;
      }
    }
    zip_fclose(f);
  }
  zip_close(z);
  zip_error_fini(&erro);
  if (!f) throw ERUDaBoletoWSException("Resposta zip sem arquivo");
  if (grande) throw ERUDaBoletoWSException("Resposta comprimida grande demais");
  return out;
}

}  // namespace

// The format is told from the first bytes, not from a response header. Plain JSON beginning with
// "{" matches no signature and comes back unchanged.
std::string Descomprimir(const std::string& dados, std::size_t limite) {
  if (comeca(dados, {0x1F, 0x8B, 0x08})) return inflar(dados, 16 + MAX_WBITS, limite);
  if (comeca(dados, {0x78, 0x9C}) || comeca(dados, {0x78, 0x01}) || comeca(dados, {0x78, 0xDA}))
    return inflar(dados, MAX_WBITS, limite);
  if (comeca(dados, {0x50, 0x4B, 0x03, 0x04})) return primeiraEntradaZip(dados, limite);
  return dados;
}

TBoletoWSREST::TBoletoWSREST(TBoletoWS& driver) : TBoletoWSClass(driver) { TipoRegistro = "json"; }

// GerarDados must leave the body in DadosMsg. Headers meant for the request belong in PHeaders or
// the other P fields, because ExecutarRequisicao empties http_.Headers again and rebuilds it from
// them.
std::string TBoletoWSREST::GerarRemessa() {
  http_.Headers.clear();
  GerarHeader();
  GerarDados();
  return DadosMsg;
}

void TBoletoWSREST::Authorization() { NaoImplementado("Authorization"); }
// A content type that the bank's writer has already set is kept.
void TBoletoWSREST::DefinirTipoConteudo() {
  if (PContentType.empty()) PContentType = "text/xml; charset=utf-8";
}
void TBoletoWSREST::DefinirURL() { NaoImplementado("DefinirURL"); }
void TBoletoWSREST::GerarHeader() { NaoImplementado("GerarHeader"); }
void TBoletoWSREST::GerarDados() { NaoImplementado("GerarDados"); }

void TBoletoWSREST::DefinirBearer(const std::string& token) {
  if (token.empty()) throw ERUDaBoletoWSException("Token de autenticação vazio: requisição não enviada");
  // The field holds the whole header line, name included, and is sent as it stands; PAccept, in
  // contrast, holds only the value.
  PAuthorization = "Authorization: Bearer " + token;
}

// A failed token request is logged and returned as an empty text, not raised. Passing that result
// to DefinirBearer is what stops the sending.
std::string TBoletoWSREST::ObterToken() {
  driver_.DoLog("Autenticando Token... ");
  DefinirParametrosOAuth();
  // The token request goes the same way as the others, with the same client certificate.
  AplicarCertificados();
  AplicarProxy();
  // The parameters are copied after DefinirParametrosOAuth has run, so a bank's override of that
  // method takes effect.
  OAuth().ParamsOAuth = ParamsOAuth;
  if (OAuth().GerarToken()) return OAuth().Token();
  driver_.DoLog("Erro ao gerar token de Autenticação: " + OAuth().ErroComunicacao());
  return {};
}

void TBoletoWSREST::DefinirParametrosOAuth() {
  AplicarCertificados();
  ParamsOAuth = Formulario({{"grant_type", OAuth().GrantType()}, {"scope", OAuth().Scope()}});
}

// The reader's result is reset first, so a failure while authorizing cannot show the status of an
// earlier request. Authorization runs before DefinirURL, so an override of it cannot count on PURL
// being set for this request.
bool TBoletoWSREST::Enviar() {
  TRetornoEnvioClass& leitor = *driver_.RetornoBanco();
  leitor.CodRetorno = 0;
  leitor.Msg.clear();
  leitor.HTTPResultCode = 0;
  Authorization();
  DefinirURL();
  DefinirTipoConteudo();
  AplicarCertificados();
  AplicarProxy();
  driver_.DoLog("Comando Enviar: " + DadosMsg);
  return ExecutaERegistra(207, [this] { ExecutarRequisicao(); });
}

void TBoletoWSREST::ExecutarRequisicao() {
  TRetornoEnvioClass& leitor = *driver_.RetornoBanco();
  http_.Headers.clear();
  if (!PAccept.empty()) http_.Headers.push_back("Accept: " + PAccept);
  if (!PAuthorization.empty()) http_.Headers.push_back(PAuthorization);
  if (!PKeyUser.empty()) http_.Headers.push_back(PKeyUser);
  if (!PIdentificador.empty()) http_.Headers.push_back(PIdentificador);
  for (const auto& h : PHeaders) http_.Headers.push_back(h);
  http_.MimeType = PContentType;
  http_.Documento = DadosMsg;
  // Emptied before the call, so that a transport failure does not leave the previous answer
  // behind.
  RetornoWS.clear();
  try {
    http_.Executar(MetodoHTTPToString(metodoHTTP_), PURL);
  } catch (const std::exception& e) {
    // No HTTP answer arrived: the status stays 0, the socket error and exception text go to the
    // reader, and the exception travels on to the caller.
    leitor.CodRetorno = http_.ErroSocket;
    leitor.HTTPResultCode = 0;
    leitor.Msg = std::string("HTTP_Code=0 ") + e.what();
    http_.Documento.clear();
    throw;
  }
  http_.Documento.clear();
  RetornoWS = Descomprimir(http_.Resposta);
  leitor.CodRetorno = http_.ErroSocket;
  leitor.HTTPResultCode = http_.ResultCode;
  leitor.Msg = Trim("HTTP_Code=" + std::to_string(http_.ResultCode) + " " + http_.ResultString + " " + RetornoWS);
}

// With no titles, or for a query, the answer is read as a list and AIndex is not used. Otherwise
// AIndex must be a valid position in the title list.
bool TRetornoEnvioREST::RetornoEnvio(int AIndex) {
  if (boleto_.ListadeBoletos().Count() == 0 || Operacao() == TOperacao::tpConsulta) return LerListaRetorno();
  TRUDaTitulo& t = boleto_.ListadeBoletos()[AIndex];
  const bool r = LerRetorno(t.RetornoWeb());
  t.QrCode();
  return r;
}

// Rejections already read from the answer take precedence. A status of 500 with no text gives code
// "500" and a message starting "HTTP_Code=500"; status 0, from a transport failure, counts as an
// error too.
void TRetornoEnvioREST::GarantirRejeicao(TRUDaBoletoRetornoWS& r, const std::string& texto) {
  if (r.HTTPResultCode >= 200 && r.HTTPResultCode <= 207) return;
  if (r.ListaRejeicao().Count() > 0) return;
  TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
  rej.Codigo = std::to_string(r.HTTPResultCode);
  rej.Mensagem = texto.empty() ? Trim("HTTP_Code=" + std::to_string(r.HTTPResultCode) + " " + TextoStatusHTTP(r.HTTPResultCode))
                               : texto;
}

void TRetornoEnvioREST::IniciarRetorno(TRUDaBoletoRetornoWS& r) const {
  r.HTTPResultCode = HTTPResultCode;
  r.JSONEnvio = EnvWS;
  r.Header.Operacao = Operacao();
}

// Unlike IniciarRetorno, this does not set Header.Operacao; a reader that needs it there must fill
// it in.
TRUDaBoletoRetornoWS& TRetornoEnvioREST::NovoRetornoLista() {
  TRUDaBoletoRetornoWS& r = boleto_.CriarRetornoWebNaLista();
  r.HTTPResultCode = HTTPResultCode;
  r.JSONEnvio = EnvWS;
  return r;
}

// A status other than 404 and 503 adds nothing here; GarantirRejeicao can supply the general
// rejection for those.
void TRetornoEnvioREST::RejeitarSemCorpo(TRUDaBoletoRetornoWS& r, int status, const std::string& mensagem404,
                                         const std::string& versao503, const std::string& ocorrencia503) {
  if (status == 404) {
    TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
    rej.Codigo = "404";
    rej.Mensagem = mensagem404;
  } else if (status == 503) {
    TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
    rej.Codigo = "503";
    rej.Versao = versao503;
    rej.Mensagem = "SERVIÇO INDISPONÍVEL. O servidor está impossibilitado de lidar com a requisição no momento. Tente mais tarde.";
    rej.Ocorrencia = ocorrencia503;
  }
}

}  // namespace boleto::ws
