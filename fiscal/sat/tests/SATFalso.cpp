// The SAT device played for the tests (see SATFalso.h).
#include "fiscal/sat/tests/SATFalso.h"

#include <openssl/evp.h>

#include <fstream>
#include <sstream>

namespace {

// Plays the device in software: each device function packs its arguments into a "|"-joined record
// and hands Responder a lambda that builds the answer. Responder logs the call, applies the
// failure mode the test chose and returns the text. Sales and cancellations that succeed also pass
// through Responde, which stores the answer by session so that ConsultarNumeroSessao can give it
// back later. All of them share the single control object returned here, and the answer builders
// run with its mutex already held, so neither they nor the Completar callbacks may lock it again.
SATFalsoControle& C() {
  static SATFalsoControle c;
  return c;
}

// Owns the text behind the returned pointer. A caller can read its answer until the same thread
// makes another call; calls on other threads don't disturb it.
thread_local std::string tResposta;

std::string Base64(const std::string& s) {
  // EVP_EncodeBlock writes a terminating NUL after the text, hence the extra byte, which the
  // resize to n drops. Four input bytes give 4 * (6 / 3) + 1 = 9 bytes of room and n = 8.
  std::string r(4 * ((s.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  r.resize(n);
  return r;
}

void Gravar(int sessao, const std::string& resposta) {
  C().respostas[sessao] = resposta;
  if (C().arquivoEstado.empty()) return;
  std::ofstream f(C().arquivoEstado, std::ios::app);
  // Answers contain spaces, so they are written in Base64: each line is then exactly two tokens,
  // which is how Lembrada reads it back.
  f << sessao << ' ' << Base64(resposta) << '\n';
}

std::string Lembrada(int sessao) {
  auto it = C().respostas.find(sessao);
  if (it != C().respostas.end()) return it->second;
  if (C().arquivoEstado.empty()) return "";
  std::ifstream f(C().arquivoEstado);
  int s = 0;
  std::string b64;
  while (f >> s >> b64)
    if (s == sessao) {
      std::string r(b64.size(), '\0');
      const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                    reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
      // EVP_DecodeBlock counts the padding as decoded zero bytes. For "QQ==" it returns 3, and
      // taking off the two "=" leaves the single real byte.
      int pad = 0;
      for (auto i = b64.rbegin(); i != b64.rend() && *i == '='; ++i) ++pad;
      r.resize(n - pad);
      return r;
    }
  return "";
}

// A success answer as the test asked it malformed; `documento` is the XML its field 7
// carries in Base64.
std::string Deformada(int sessao, const std::string& resposta, const std::string& documento) {
  const std::string& modo = C().deformar;
  if (modo.empty()) return resposta;
  if (modo == "cortada") return std::to_string(sessao) + "|";
  std::vector<std::string> campos;
  for (std::size_t ini = 0;;) {
    const auto p = resposta.find('|', ini);
    campos.push_back(resposta.substr(ini, p == std::string::npos ? std::string::npos : p - ini));
    if (p == std::string::npos) break;
    ini = p + 1;
  }
  // Splitting keeps empty fields, so index 6 is field 7 and joining the fields again restores the
  // same layout. An answer with fewer than seven fields would make at() throw.
  std::string& doc = campos.at(6);
  if (modo == "semDocumento") doc.clear();
  else if (modo == "base64Invalido") doc = "@@@@" + doc.substr(4);
  else if (modo == "naoXml") doc = Base64("Emitido com sucesso");
  else if (modo == "xmlCortado") doc = Base64(documento.substr(0, documento.size() / 2));
  std::string r;
  for (std::size_t i = 0; i < campos.size(); ++i) r += (i ? "|" : "") + campos[i];
  return r;
}

// The device's answer kept for the session and the one it gives.
std::string Responde(int sessao, const std::string& inteira, const std::string& documento) {
  const std::string dada = Deformada(sessao, inteira, documento);
  Gravar(sessao, C().deformarNaMemoria ? dada : inteira);
  return dada;
}

// A refusal whose message runs to 2 MB.
std::string RecusaEnorme(int sessao, const char* codigo) {
  // 2 << 20 is 2,097,152 characters. Callers return this directly, without Responde, so the
  // refusal is not kept for the session.
  return std::to_string(sessao) + "|" + codigo + "|1999|" + std::string(2 << 20, 'X') + "||";
}

// The answer of a command: its session, or another one as the test asked.
const char* Responder(int sessao, const char* funcao, const std::string& argumentos,
                      const std::function<std::string(int)>& gerar) {
  SATFalsoControle& c = C();
  // Runs before the mutex is taken, so a hook that blocks here doesn't stop other threads from
  // getting their answers.
  if (c.Durante) c.Durante(funcao);
  std::unique_lock l(c.m);
  c.chamadas.push_back(std::string(funcao) + "|" + argumentos);
  // The busy answer comes before gerar runs: the call is logged, but nothing is issued or stored.
  if (c.modo == "ocupado") {
    tResposta = std::to_string(sessao) + "|06098|1098|SAT em processamento. Tente novamente.||";
    return tResposta.c_str();
  }
  std::string r = gerar(sessao);
  // gerar has already run, so a sale is issued and remembered although the caller gets an empty
  // string. The mode lasts for one answer, and a session query neither suffers it nor uses it up,
  // so the lost answer can still be recovered.
  if (c.modo == "semResposta" && std::string(funcao) != "ConsultarNumeroSessao") {
    c.modo = "normal";
    tResposta.clear();
    return tResposta.c_str();
  }
  if ((c.modo == "outraSessao" && c.respostasOutraSessao > 0) || c.modo == "outraSessaoSempre") {
    // With respostasOutraSessao at 2, two answers come out wrong and the second sets the mode back
    // to normal. "outraSessaoSempre" never counts down.
    if (c.modo == "outraSessao" && --c.respostasOutraSessao == 0) c.modo = "normal";
    const auto p = r.find('|');
    // Only the number before the first "|" changes, 123 becoming 124. The stored answer keeps its
    // own session.
    r = std::to_string(sessao + 1) + r.substr(p);
  }
  if (c.travar.count(funcao)) {
    ++c.travadas;
    // Waiting releases the mutex, so other calls proceed while this one hangs. Once soltar is
    // true, later calls pass straight through until Reiniciar clears it.
    c.cv.wait(l, [&] { return c.soltar; });
    --c.travadas;
    // Soltar waits on this same condition variable for travadas to reach zero; without this
    // notification it might not wake.
    c.cv.notify_all();
  }
  tResposta = r;
  return tResposta.c_str();
}

// Only sales and cancellations check the code; the other functions just log it.
bool CodigoValido(const char* codigo) { return codigo && C().codigoDeAtivacao == codigo; }

std::string Venda(int sessao, const char* codigo, const char* dados) {
  SATFalsoControle& c = C();
  const std::string s = std::to_string(sessao);
  if (!CodigoValido(codigo)) return s + "|06001|1999|Código de ativação inválido||";
  if (c.deformar == "mensagemEnorme") return RecusaEnorme(sessao, "06010");
  // A prepared CF-e takes precedence, and CompletarVenda is then not called at all.
  std::string cfe = c.cfePronto;
  if (cfe.empty()) {
    try {
      cfe = c.CompletarVenda ? c.CompletarVenda(dados) : "";
    } catch (const std::exception& e) {
      return s + "|06010|1010|Erro de validação do conteúdo: " + e.what() + "||";
    }
  }
  if (cfe.empty()) return s + "|06010|1010|Erro de validação do conteúdo.||";
  // Counts issued sales, even when the answer is then malformed, lost or held back. Refusals
  // return earlier and don't count.
  ++c.vendasEmitidas;
  // The document sits in field 7, where Deformada expects it. The date, key and total after it are
  // fixed and don't follow the CF-e's contents.
  const std::string r = s + "|06000|0000|Emitido com sucesso + conteúdo notas.|||" + Base64(cfe) +
                        "|20240305143510|CFe35240311222333000181590001234560001231234567|91.80||" +
                        std::string(344, 'Q');
  return Responde(sessao, r, cfe);
}

std::string Status(int sessao) {
  const SATFalsoControle& c = C();
  std::string r = std::to_string(sessao) +
                  "|10000|Resposta com Sucesso.|||000123456|DHCP|192.168.0.10|00:11:22:33:44:55|255.255.255.0|"
                  "192.168.0.1|8.8.8.8|8.8.4.4|CONECTADO|MEDIO|4 GB|1 GB|20240305143510|01.00.00|0.07|000123|"
                  "000100";
  // The fixed text holds 22 fields and the last line adds five, which makes the default 27. This
  // optional field makes 28; a camposStatus below 28 still gives 27.
  if (c.camposStatus >= 28) r += "|000123";
  r += "|20240305143000|20240305120000|20200101000000|20300101000000|" + c.estadoOperacao;
  return r;
}

}  // namespace

// C linkage keeps the exported names unmangled, so they can be looked up by plain name, and
// default visibility exports them even in a build that hides symbols.
#define SAT_FALSO extern "C" __attribute__((visibility("default"))) const char*

// The pointer refers to the library's own static object: callers must not delete it.
extern "C" __attribute__((visibility("default"))) SATFalsoControle* SATFalso_Controle() { return &C(); }

// String arguments go straight into std::string to form the log record, so they must not be null.
SAT_FALSO AtivarSAT(int sessao, int sub, const char* codigo, const char* cnpj, int cUF) {
  return Responder(sessao, "AtivarSAT",
                   std::to_string(sub) + "|" + codigo + "|" + cnpj + "|" + std::to_string(cUF),
                   [](int s) { return std::to_string(s) + "|04000|Ativado corretamente|||"; });
}
SAT_FALSO AssociarAssinatura(int sessao, const char* codigo, const char* cnpj, const char* assinatura) {
  return Responder(sessao, "AssociarAssinatura", std::string(codigo) + "|" + cnpj + "|" + assinatura,
                   [](int s) { return std::to_string(s) + "|13000|Assinatura do AC Registrada|||"; });
}
SAT_FALSO AtualizarSoftwareSAT(int sessao, const char* codigo) {
  return Responder(sessao, "AtualizarSoftwareSAT", codigo,
                   [](int s) { return std::to_string(s) + "|14000|Software Atualizado com Sucesso|||"; });
}
SAT_FALSO BloquearSAT(int sessao, const char* codigo) {
  return Responder(sessao, "BloquearSAT", codigo,
                   [](int s) { return std::to_string(s) + "|16000|Equipamento SAT será bloqueado.|||"; });
}
SAT_FALSO CancelarUltimaVenda(int sessao, const char* codigo, const char* chave, const char* dados) {
  const std::string d = dados;
  return Responder(sessao, "CancelarUltimaVenda", std::string(codigo) + "|" + chave + "|" + d, [&](int s) {
    const std::string ss = std::to_string(s);
    if (!CodigoValido(codigo)) return ss + "|07001|1999|Código de ativação inválido||";
    if (C().deformar == "mensagemEnorme") return RecusaEnorme(s, "07007");
    // An empty result, or no callback set, is how a test obtains the refusal for an expired
    // cancellation.
    const std::string canc = C().CompletarCancelamento ? C().CompletarCancelamento(d) : "";
    if (canc.empty()) return ss + "|07007|1007|Tempo de cancelamento expirado||";
    const std::string r = ss + "|07000|0000|Cupom cancelado com sucesso + conteúdo CF-eSAT cancelado.|||" +
                          Base64(canc) + "|20240305150000|CFe35240311222333000181590001234560001241234568|91.80||" +
                          std::string(344, 'Q');
    return Responde(s, r, canc);
  });
}
SAT_FALSO ComunicarCertificadoICPBRASIL(int sessao, const char* codigo, const char* certificado) {
  return Responder(sessao, "ComunicarCertificadoICPBRASIL", std::string(codigo) + "|" + certificado,
                   [](int s) { return std::to_string(s) + "|05000|Certificado transmitido com sucesso|||"; });
}
SAT_FALSO ConfigurarInterfaceDeRede(int sessao, const char* codigo, const char* dados) {
  return Responder(sessao, "ConfigurarInterfaceDeRede", std::string(codigo) + "|" + dados,
                   [](int s) { return std::to_string(s) + "|12000|Rede Configurada com Sucesso|||"; });
}
SAT_FALSO ConsultarNumeroSessao(int sessao, const char* codigo, int consultada) {
  return Responder(sessao, "ConsultarNumeroSessao", std::string(codigo) + "|" + std::to_string(consultada),
                   [consultada](int s) {
                     const std::string r = Lembrada(consultada);
                     // A remembered answer goes back whole, beginning with the session it was
                     // stored under: session 50 asking about 49 receives "49|...". Refused sales
                     // were never stored, so they give 11003.
                     return r.empty() ? std::to_string(s) + "|11003|Sessão não existe|||" : r;
                   });
}
SAT_FALSO ConsultarSAT(int sessao) {
  return Responder(sessao, "ConsultarSAT", "",
                   [](int s) { return std::to_string(s) + "|08000|SAT em operação.|||"; });
}
SAT_FALSO ConsultarStatusOperacional(int sessao, const char* codigo) {
  return Responder(sessao, "ConsultarStatusOperacional", codigo, [](int s) { return Status(s); });
}
SAT_FALSO DesbloquearSAT(int sessao, const char* codigo) {
  return Responder(sessao, "DesbloquearSAT", codigo,
                   [](int s) { return std::to_string(s) + "|17000|Equipamento SAT será desbloqueado.|||"; });
}
#ifndef SAT_FALSO_SEM_VENDA
// Defining SAT_FALSO_SEM_VENDA builds a library that lacks this export.
SAT_FALSO EnviarDadosVenda(int sessao, const char* codigo, const char* dados) {
  return Responder(sessao, "EnviarDadosVenda", std::string(codigo) + "|" + dados,
                   [&](int s) { return Venda(s, codigo, dados); });
}
#endif
SAT_FALSO ExtrairLogs(int sessao, const char* codigo) {
  return Responder(sessao, "ExtrairLogs", codigo, [](int s) {
    return std::to_string(s) + "|15000|Transferência completa|||" + Base64("linha 1\r\nlinha 2\r\n");
  });
}
SAT_FALSO TesteFimAFim(int sessao, const char* codigo, const char* dados) {
  const std::string d = dados;
  return Responder(sessao, "TesteFimAFim", std::string(codigo) + "|" + d, [&](int s) {
    // Doesn't go through Venda: the code isn't checked, cfePronto and deformar have no effect, and
    // nothing is counted or stored.
    const std::string cfe = C().CompletarVenda ? C().CompletarVenda(d) : "";
    return std::to_string(s) + "|09000|Emitido com sucesso|||" + Base64(cfe) + "|20240305143510|000123";
  });
}
SAT_FALSO TrocarCodigoDeAtivacao(int sessao, const char* codigo, int opcao, const char* novo, const char* conf) {
  return Responder(sessao, "TrocarCodigoDeAtivacao",
                   std::string(codigo) + "|" + std::to_string(opcao) + "|" + novo + "|" + conf,
                   [](int s) { return std::to_string(s) + "|18000|Código de ativação alterado com sucesso.|||"; });
}
#ifndef SAT_FALSO_SEM_ULTIMA
SAT_FALSO ConsultarUltimaSessaoFiscal(int sessao, const char* codigo) {
  return Responder(sessao, "ConsultarUltimaSessaoFiscal", codigo, [](int s) {
    const auto& r = C().respostas;
    return r.empty() ? std::to_string(s) + "|19001|Nenhuma sessão fiscal|||" : r.rbegin()->second;
  });
}
#endif
