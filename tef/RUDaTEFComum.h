#pragma once
// Shared vocabulary of the card payment framework: the exception classes, the payment
// manager kinds, the enumerations of the component's events, money, file names of the
// managers' exchange folders, and the log redaction every log line goes through.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace tef {

// Money is rtl::Decimal. Reads a decimal text with "," or "." as separator (all but the
// last dropped); `ok` false when the text is empty or not a number.
rtl::Decimal LeValorDecimal(const std::string& texto, bool& ok);

// --- exceptions ------------------------------------------------------------------
class ERUDaTEFErro : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ERUDaTEFArquivo : public ERUDaTEFErro {
 public:
  using ERUDaTEFErro::ERUDaTEFErro;
};
class ERUDaTEFDErro : public ERUDaTEFErro {
 public:
  using ERUDaTEFErro::ERUDaTEFErro;
};
class ERUDaTEFDGPNaoResponde : public ERUDaTEFDErro {
 public:
  using ERUDaTEFDErro::ERUDaTEFDErro;
};
class ERUDaTEFDGPNaoInicializado : public ERUDaTEFDErro {
 public:
  using ERUDaTEFDErro::ERUDaTEFDErro;
};
// An answer of the manager that stayed incomplete or malformed: it was kept as a backup
// and its transaction undone (NCN).
class ERUDaTEFDRespostaInvalida : public ERUDaTEFDErro {
 public:
  using ERUDaTEFDErro::ERUDaTEFDErro;
};
// An amount field that is not a number of cents the money type holds; `Texto()` is the
// field's text as read.
class ERUDaTEFDValorInvalido : public ERUDaTEFArquivo {
 public:
  explicit ERUDaTEFDValorInvalido(const std::string& texto)
      : ERUDaTEFArquivo("Valor inválido na resposta do TEF: \"" + texto + "\""), texto_(texto) {}
  const std::string& Texto() const { return texto_; }

 private:
  std::string texto_;
};
class ERUDaTEFDSTSInvalido : public ERUDaTEFDErro {
 public:
  using ERUDaTEFDErro::ERUDaTEFDErro;
};
class ERUDaTEFDECF : public ERUDaTEFDErro {
 public:
  using ERUDaTEFDErro::ERUDaTEFDErro;
};

// --- enumerations ----------------------------------------------------------------
enum class TRUDaTEFDTipo {
  gpNenhum, gpTefDial, gpTefDisc, gpHiperTef, gpCliSiTef, gpTefGpu, gpVeSPague, gpBanese,
  gpTefAuttar, gpGoodCard, gpFoxWin, gpCliDTEF, gpPetrocard, gpCrediShop, gpTicketCar,
  gpConvCard, gpCappta, gpPayGo, gpPayGoWeb, gpCliSiTefModular, gpTefDirecao
};
enum class TRUDaTEFDOperacaoMensagem {
  opmOK, opmYesNo, opmExibirMsgOperador, opmRemoverMsgOperador, opmExibirMsgCliente,
  opmRemoverMsgCliente, opmDestaqueVia
};
enum class TRUDaTEFDOperacaoECF {
  opeAbreGerencial, opeFechaGerencial, opePulaLinhas, opeSubTotalizaCupom, opeFechaCupom,
  opeFechaVinculado, opeCancelaCupom, opeImprimePagamentos
};
enum class TRUDaTEFDTipoRelatorio { trGerencial, trVinculado };
enum class TRUDaTEFDInfoECF { ineSubTotal, ineEstadoECF, ineTotalAPagar };
enum class TRUDaTEFDReqEstado {
  reqNenhum, reqIniciando, reqCriandoArquivo, reqAguardandoResposta, reqConferindoResposta,
  reqFinalizada
};
enum class TRUDaTEFDRespEstado { respNenhum, respAguardandoResposta, respProcessando, respConcluida };

// The modal result of a yes/no question answered yes.
inline constexpr int mrYes = 6;

std::string_view NomeTipo(TRUDaTEFDTipo v);
std::string_view NomeOperacaoMensagem(TRUDaTEFDOperacaoMensagem v);
std::string_view NomeOperacaoECF(TRUDaTEFDOperacaoECF v);
std::string_view NomeTipoRelatorio(TRUDaTEFDTipoRelatorio v);
std::string_view NomeInfoECF(TRUDaTEFDInfoECF v);

// --- files -----------------------------------------------------------------------
// A manager's file name as the installation writes it ("C:\TEF_DIAL\req\intpos.001")
// as a path of this platform: off Windows the drive is dropped and backslashes become
// separators ("/TEF_DIAL/req/intpos.001"); a name already native passes unchanged.
std::filesystem::path CaminhoLocal(const std::string& nome);
bool ArquivoExiste(const std::string& nome);
// Deletes, ignoring failure.
void ApagarArquivoSemErro(const std::string& nome);
// Deletes and verifies: an empty name does nothing; a file still there afterwards raises
// ERUDaTEFArquivo "Erro ao apagar o arquivo:\r\n" + name.
void ApagarArquivo(const std::string& nome);
// Writes bytes over the file, flushed to disk when asked.
void GravarBytes(const std::string& nome, const std::string& bytes, bool flush);
// The whole file, or nothing when it cannot be read.
bool LerBytes(const std::string& nome, std::string& bytes);
// Files of `pasta` whose names match `prefixo` + anything + `sufixo`, full names.
std::vector<std::string> ListarArquivos(const std::string& pasta, const std::string& prefixo,
                                        const std::string& sufixo);
// Joins a folder and a name with the platform separator.
std::string JuntaCaminho(const std::string& pasta, const std::string& nome);

// Windows-1252 bytes of the exchange files from and to the UTF-8 of the program.
std::string Cp1252ParaUtf8(const std::string& bytes);
std::string Utf8ParaCp1252(const std::string& texto);

// "\x" escapes of received fields: every byte below 32 or above 127 written as "\x" and
// two hexadecimal digits, and back.
std::string EscaparBytes(const std::string& bytes);
std::string DesescaparBytes(const std::string& texto);

// Control characters as bracketed names ([STX], [CR], [LF], ...).
std::string TraduzControles(const std::string& texto);

// --- redaction -------------------------------------------------------------------
// Masks card numbers in a log or backup text: every span of whole digit groups holding
// 13 to 19 digits that passes the card check digit (Luhn) keeps its first six and last
// four digits, the rest become "*". Groups may be separated by up to three characters
// that are not letters, digits or line ends, and other digits around the card do not
// hide it: "CARTAO 4111111111111111 1225", "NSU 123456 4111111111111111" and
// "4111.1111.1111.1111" are all masked.
std::string MascararCartoes(const std::string& texto);
// A typed answer as the logs show it: one "*" per character.
std::string Ocultar(const std::string& texto);

}  // namespace tef
