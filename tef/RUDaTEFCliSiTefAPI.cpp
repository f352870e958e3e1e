/*
 * Calls the CliSiTef library through function pointers that are looked up at run time. The first
 * call of a wrapper loads the library and binds its exports into f_, in the order of kNomes; each
 * wrapper then casts its own slot to the matching signature. Texts go out as Windows-1252 and
 * answers come back as UTF-8, except for the raw buffer of ContinuaFuncaoSiTefInterativo. The two
 * Traduzir functions turn status codes into messages for the operator and need no library.
 */
#include "tef/RUDaTEFCliSiTefAPI.h"

#include <cstring>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFComum.h"

namespace tef {

namespace {
// The library's exports, in binding order, with the signatures it is called by.
const char* const kNomes[11] = {"ConfiguraIntSiTefInterativoEx",  "IniciaFuncaoSiTefInterativo",
                                "ContinuaFuncaoSiTefInterativo",  "FinalizaFuncaoSiTefInterativo",
                                "EscreveMensagemPermanentePinPad", "ObtemQuantidadeTransacoesPendentes",
                                "ValidaCampoCodigoEmBarras",       "EnviaRecebeSiTefDireto",
                                "VerificaPresencaPinPad",          "ObtemDadoPinPadDiretoEx",
                                "LeDigitoPinPad"};
using FConfigura = std::int32_t (*)(const char*, const char*, const char*, std::int16_t, const char*);
using FInicia = std::int32_t (*)(std::int32_t, const char*, const char*, const char*, const char*, const char*,
                                 const char*);
using FContinua = std::int32_t (*)(std::int16_t*, std::int32_t*, std::int16_t*, std::int16_t*, char*, std::int32_t,
                                   std::int32_t);
using FFinaliza = void (*)(std::int16_t, const char*, const char*, const char*, const char*);
using FTexto = std::int32_t (*)(const char*);
using FPendentes = std::int32_t (*)(const char*, const char*);
using FValida = std::int32_t (*)(const char*, std::int16_t*);
using FEnvia = std::int32_t (*)(std::int16_t, std::int16_t, std::int16_t, const char*, std::int16_t, char*,
                                std::int16_t, std::int16_t*, std::int16_t, const char*, const char*, const char*,
                                const char*, std::int16_t);
using FPresenca = std::int32_t (*)();
using FDadoPinPad = std::int32_t (*)(const char*, const char*, const char*, char*);
using FDigito = std::int32_t (*)(const char*, char*);

// Returns a temporary that lives until the end of the full expression, so c(x).c_str() may be
// passed straight into a call but must not be kept in a pointer.
std::string c(const std::string& utf8) { return Utf8ParaCp1252(utf8); }
// Reads up to the first zero byte or max, whichever comes first, so a buffer filled to its end
// without a terminator is not read past.
std::string ate0(const char* b, std::size_t max) {
  std::size_t n = 0;
  while (n < max && b[n]) ++n;
  return Cp1252ParaUtf8(std::string(b, n));
}
std::string dataTexto(const rtl::DateTime& d) { return rtl::FormatDateTime("yyyymmdd", d); }
std::string horaTexto(const rtl::DateTime& d) { return rtl::FormatDateTime("hhnnss", d); }
}  // namespace

// Loading is all or nothing: either every name in kNomes is bound and carregada_ becomes true, or
// the library is released, the table is cleared and ERUDaTEFErro is thrown. As carregada_ stays
// false after a failure, the next wrapper call tries again.
void TRUDaTEFCliSiTefAPI::SetInicializada(bool v) {
  if (v == carregada_) return;
  if (!v) {
    lib_.Liberar();
    // The addresses are no longer valid once the library is released, so they are cleared along
    // with it.
    std::memset(f_, 0, sizeof f_);
    carregada_ = false;
    return;
  }
  const std::string arquivo = TRUDaTEFBiblioteca::Caminho(PathDLL, NomeBiblioteca);
  // The result needs no test here: without a handle Funcao returns null, so a library that failed
  // to load is reported below as a failure to find the first name.
  lib_.Carregar(arquivo);
  for (int i = 0; i < 11; ++i) {
    // The index ties three things together: the name in kNomes, the slot in f_ and the cast in the
    // wrapper. Inserting or moving a name means changing the wrappers' indexes too, or a function
    // would be called with another's signature.
    f_[i] = lib_.Funcao(kNomes[i]);
    if (!f_[i]) {
      lib_.Liberar();
      std::memset(f_, 0, sizeof f_);
      throw ERUDaTEFErro(std::string("Erro ao carregar a função:") + kNomes[i] + " de: " + NomeBiblioteca);
    }
  }
  carregada_ = true;
}

// Lets callers use a wrapper without initializing first; the price is that any wrapper may throw
// ERUDaTEFErro when the library or one of its exports cannot be found.
void TRUDaTEFCliSiTefAPI::garanteCarregada() {
  if (!carregada_) SetInicializada(true);
}

std::int32_t TRUDaTEFCliSiTefAPI::ConfiguraIntSiTefInterativo(const std::string& ip, const std::string& loja,
                                                              const std::string& terminal, std::int16_t res,
                                                              const std::string& param) {
  garanteCarregada();
  // The same -1 that TraduzirErroTransacao words as a module not initialized;
  // TraduzirErroInicializacao has no text for it.
  if (!f_[0]) return -1;
  return reinterpret_cast<FConfigura>(f_[0])(c(ip).c_str(), c(loja).c_str(), c(terminal).c_str(), res,
                                             c(param).c_str());
}

// Amount, date and time arrive as text already formatted by the caller; nothing here checks or
// reformats them.
std::int32_t TRUDaTEFCliSiTefAPI::IniciaFuncaoSiTefInterativo(std::int32_t modalidade, const std::string& valor,
                                                              const std::string& cupom, const std::string& data,
                                                              const std::string& hora, const std::string& operador,
                                                              const std::string& paramAdic) {
  garanteCarregada();
  if (!f_[1]) return -1;
  return reinterpret_cast<FInicia>(f_[1])(modalidade, c(valor).c_str(), c(cupom).c_str(), c(data).c_str(),
                                          c(hora).c_str(), c(operador).c_str(), c(paramAdic).c_str());
}

// One step of the dialogue begun by IniciaFuncaoSiTefInterativo. The four references are passed by
// address, so the library can change them, and the caller must keep them between steps. The buffer
// goes through with no code page conversion, and tam must not exceed its real size.
std::int32_t TRUDaTEFCliSiTefAPI::ContinuaFuncaoSiTefInterativo(std::int16_t& cmd, std::int32_t& tipoCampo,
                                                                std::int16_t& min, std::int16_t& max, char* buffer,
                                                                std::int32_t tam, std::int32_t continua) {
  garanteCarregada();
  if (!f_[2]) return -1;
  return reinterpret_cast<FContinua>(f_[2])(&cmd, &tipoCampo, &min, &max, buffer, tam, continua);
}

// The library function returns nothing, so the caller gets no status from this call.
void TRUDaTEFCliSiTefAPI::FinalizaFuncaoSiTefInterativo(std::int16_t confirma, const std::string& cupom,
                                                        const std::string& data, const std::string& hora,
                                                        const std::string& paramAdic) {
  garanteCarregada();
  if (!f_[3]) return;
  reinterpret_cast<FFinaliza>(f_[3])(confirma, c(cupom).c_str(), c(data).c_str(), c(hora).c_str(),
                                     c(paramAdic).c_str());
}

std::int32_t TRUDaTEFCliSiTefAPI::DefineMensagemPermanentePinPad(const std::string& mensagem) {
  garanteCarregada();
  if (!f_[4]) return -1;
  // Slot 4 holds the export EscreveMensagemPermanentePinPad, whose name differs from the method's.
  return reinterpret_cast<FTexto>(f_[4])(c(mensagem).c_str());
}

std::int32_t TRUDaTEFCliSiTefAPI::ObtemQuantidadeTransacoesPendentes(const rtl::Date& data, const std::string& cupom) {
  garanteCarregada();
  if (!f_[5]) return -1;
  // The date is sent as eight digits, year first: 5 March 2024 goes as "20240305".
  return reinterpret_cast<FPendentes>(f_[5])(rtl::FormatDateTime("yyyymmdd", data).c_str(), c(cupom).c_str());
}

// The type comes back through tipo, apart from the status returned; when the call is not made,
// tipo keeps the value it had.
std::int32_t TRUDaTEFCliSiTefAPI::ValidaCampoCodigoEmBarras(const std::string& dados, std::int16_t& tipo) {
  garanteCarregada();
  if (!f_[6]) return -1;
  return reinterpret_cast<FValida>(f_[6])(c(dados).c_str(), &tipo);
}

std::int32_t TRUDaTEFCliSiTefAPI::EnviaRecebeSiTefDireto(std::int16_t rede, std::int16_t funcao, std::int16_t offset,
                                                         const std::string& dadosTx, std::string& dadosRx,
                                                         std::int16_t& codigoResposta, std::int16_t tempo,
                                                         const std::string& cupom, bool confirmar,
                                                         const std::string& operador) {
  garanteCarregada();
  if (!f_[7]) return -1;
  // The clock is read once, so the date and time sent belong to the same instant even around
  // midnight.
  const rtl::DateTime agora = Agora();
  std::vector<char> rx(kTamBuffer, 0);
  // Converted before the call because the length must count Windows-1252 bytes: "ação" takes 6
  // bytes in UTF-8 but 4 here, and is sent with length 5, the terminator included.
  const std::string tx = c(dadosTx);
  std::int32_t r = reinterpret_cast<FEnvia>(f_[7])(
      rede, funcao, offset, tx.c_str(), static_cast<std::int16_t>(tx.size() + 1), rx.data(),
      static_cast<std::int16_t>(kTamBuffer), &codigoResposta, tempo, c(cupom).c_str(), dataTexto(agora).c_str(),
      horaTexto(agora).c_str(), c(operador).c_str(), confirmar ? 1 : 0);
  std::string texto = ate0(rx.data(), rx.size());
  // The result doubles as the length of the answer. A negative status is raised to 0, which leaves
  // dadosRx empty; cast as it is, it would become a huge length and let the whole buffer through.
  dadosRx = rtl::TrimRight(texto.substr(0, static_cast<std::size_t>(std::max(r, 0))));
  return r;
}

bool TRUDaTEFCliSiTefAPI::VerificaPresencaPinPad() {
  garanteCarregada();
  if (!f_[8]) return false;
  // Only 1 counts as present; any other result, error codes included, reads as absent.
  return reinterpret_cast<FPresenca>(f_[8])() == 1;
}

// Asks for a typed number with one of three fixed prompts, chosen by tipo. An unknown tipo, a
// nonzero status and an answer of four characters or fewer all give an empty string, so the caller
// cannot tell them apart.
std::string TRUDaTEFCliSiTefAPI::ObtemDadoPinPadDiretoEx(int tipo, const std::string& chave,
                                                         const std::string& ident) {
  const char* formato = nullptr;
  switch (tipo) {
    case 1: formato = "011111DIGITE O CPF                    CONFIRME O CPF  |xxx.xxx.xxx-xx  "; break;
    case 2:
      formato =
          "020808CNPJ Entre os 8 digitos iniciais Confirma os 8 ?|xx.xxx.xxx/     0606CNPJ Entre os 6 digitos finais  "
          "Confirma os 6 ? |xxxx-xx         ";
      break;
    case 3: formato = "011111NUMERO CELULAR                  CONFIRME NUMERO |(xx) xxxxx-xxxx  "; break;
    // Leaves before garanteCarregada, so an unknown tipo neither loads the library nor throws.
    default: return {};
  }
  garanteCarregada();
  if (!f_[9]) return {};
  // Zeroed, so that a short answer ends at its own last character.
  char saida[23] = {};
  if (reinterpret_cast<FDadoPinPad>(f_[9])(c(chave).c_str(), c(ident).c_str(), formato, saida) != 0) return {};
  std::string t = rtl::TrimRight(ate0(saida, sizeof saida));
  // The first four characters are dropped. The size test matters because substr throws when it
  // starts past the end of the text.
  std::string r = t.size() > 4 ? t.substr(4, tipo == 2 ? 19 : 14) : std::string();
  // The prompt for tipo 2 asks for the first eight digits and the last six separately, and two
  // characters stand between them in the answer. Removing positions 8 and 9 joins the parts:
  // "ABCDEFGHxxIJKLMN" becomes "ABCDEFGHIJKLMN".
  if (tipo == 2 && r.size() >= 10) r.erase(8, 2);
  return r;
}

std::string TRUDaTEFCliSiTefAPI::LeDigitoPinPad(const std::string& msg) {
  garanteCarregada();
  if (!f_[10]) return {};
  char saida[6] = {};
  // A nonzero status gives an empty string, the same as an answer of blanks.
  if (reinterpret_cast<FDigito>(f_[10])(c(msg).c_str(), saida) != 0) return {};
  return rtl::TrimRight(ate0(saida, sizeof saida));
}

// Codes that are not listed give an empty text, 0 and 4 alike, so an empty result does not prove
// success; test the status itself.
std::string TRUDaTEFCliSiTefAPI::TraduzirErroInicializacao(std::int32_t sts) {
  switch (sts) {
    case 1: return "Endereço IP inválido ou não resolvido";
    case 2: return "Código da loja inválido";
    case 3: return "Código de terminal inválido";
    case 6: return "Erro na inicialização do TCP/IP";
    case 7: return "Falta de memória";
    case 8: return "Não encontrou a CliSiTef ou ela está com problemas";
    case 10:
      return "Erro de acesso na pasta CliSiTef (possível falta de permissão para escrita) \r\nou o PinPad não está "
             "devidamente configurado no arquivo CliSiTef.ini \r\nou parâmetros IdLoja e IdTerminal inválidos";
    case 11: return "Dados inválidos passados pela automação.";
    case 12: return "Modo seguro não ativo (possível falta de configuração no servidor SiTef do arquivo .cha).";
    case 13: return "Caminho da DLL inválido (o caminho completo das bibliotecas está muito grande).";
    default: return {};
  }
}

// Meant for a status, not for a count: a positive length returned by EnviaRecebeSiTefDireto would
// come out as a denial. Only 0 gives an empty text.
std::string TRUDaTEFCliSiTefAPI::TraduzirErroTransacao(std::int32_t sts) {
  switch (sts) {
    case 0: return {};
    case -1: return "Módulo não inicializado";
    case -2: return "Operação cancelada pelo operador";
    case -3: return "Fornecido um código de função inválido";
    case -4: return "Falta de memória para rodar a função";
    case -5: return "Sem comunicação com o SiTef";
    case -6: return "Operação cancelada pelo usuário no PinPad";
    case -8: return "A CliSiTef não possui a implementação da função necessária, provavelmente está desatualizada";
    case -9:
      return "A automação chamou a rotina ContinuaFuncaoSiTefInterativo sem antes iniciar uma função iterativa";
    case -10: return "Algum parâmetro obrigatório não foi passado pela automação comercial";
    case -12:
      return "Erro na execução da rotina iterativa. Provavelmente o processo iterativo anterior não foi executado até "
             "o final";
    case -13: return "Documento fiscal não encontrado nos registros da CliSiTef.";
    case -15: return "Operação cancelada pela automação comercial";
    case -20: return "Parâmetro inválido passado para a função";
    case -21: return "Utilizada uma palavra proibida, por exemplo SENHA, para coletar dados em aberto no pinpad.";
    case -25: return "Erro no Correspondente Bancário: Deve realizar sangria.";
    case -30: return "Erro de acesso a arquivo";
    case -40: return "Transação negada pelo SiTef";
    case -41: return "Dados inválidos";
    case -43: return "Problema na execução de alguma das rotinas no pinpad";
    case -50: return "Transação não segura";
    case -100: return "Result interno do módulo";
    default:
      // The sign separates the codes not listed above: -7 is worded as an internal error and 51 as
      // a denial by the authorizer, each with its number kept in the message.
      if (sts < 0) return "Erros detectados internamente pela rotina (" + std::to_string(sts) + ")";
      return "Negada pelo autorizador (" + std::to_string(sts) + ")";
  }
}

}  // namespace tef
