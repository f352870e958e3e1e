#pragma once
// The layout field writer every fiscal document writer builds its output with: groups
// through wGrupo, leaf fields through wCampo. Each field is formatted by its type,
// checked against its layout (size, occurrence) and escaped once; every violation
// becomes a line of ListaDeAlertas and never stops the writer. In TXT mode the same
// calls fill the pipe-separated records of LayoutArquivoTXT.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/xml/Variant.h"

namespace fiscal {

struct TGeradorOpcoes {
  char DecimalChar = '.';
  bool SomenteValidar = false;
  bool IdentarXML = false;
  bool RetirarEspacos = true;
  bool RetirarAcentos = true;
  int FNivelIdentacao = 0;
  int TamanhoIdentacao = 3;
  bool SuprimirDecimais = false;
  bool TagVaziaNoFormatoResumido = true;
  std::string FormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  std::string QuebraLinha;
};

class TGerador {
 public:
  std::string ArquivoFormatoXML;
  std::string ArquivoFormatoTXT;
  std::vector<std::string> LayoutArquivoTXT;  // empty: TXT mode off
  std::vector<std::string> ListaDeAlertas;
  std::string FTagNivel;
  std::string IDNivel;
  TGeradorOpcoes Opcoes;
  std::string Prefixo;
  std::string FIgnorarTagNivel;      // "|item|item|": groups not tracked in FTagNivel
  std::string FIgnorarTagIdentacao;  // "|item|item|": groups that step indentation back

  // Writes the TXT (fgTXT) or XML (fgXML) text and one line break; a write failure
  // raises std::runtime_error.
  bool SalvarArquivo(const std::string& caminhoArquivo, TfscFormatoGravacao formato);

  void wGrupo(std::string_view tag, std::string_view id = "", bool identar = true);
  void wCampo(TfscTipoCampo tipo, std::string_view id, std::string_view tag, int min, int max,
              int ocorrencias, const Variant& valor, std::string_view descricao = "",
              bool parseTextoXML = true, std::string_view atributo = "");
  void wCampoCNPJCPF(std::string_view id1, std::string_view id2, std::string_view cnpjcpf,
                     bool obrigatorio = true, bool preencheZeros = true);
  void wCampoCNPJ(std::string_view id, std::string_view cnpj, int cPais, bool obrigatorio);
  void wCampoCPF(std::string_view id, std::string_view cpf, int cPais, bool obrigatorio);
  void wAlerta(std::string_view id, std::string_view tag, std::string_view descricao,
               std::string_view alerta);
  void wTexto(std::string_view texto);

  void gtNivel(std::string_view id);
  void gtCampo(std::string_view tag, std::string_view conteudoProcessado);
  void gtAjustarRegistros(std::string_view id);

 private:
  std::string identacao() const;
  std::string fimDeLinha() const;
};

// Formats a real with exactly `casas` decimals, rounded half away from zero on its
// 15-significant-digit decimal form, with `separador` as the decimal point.
std::string FormatarDecimal(double valor, int casas, char separador);

}  // namespace fiscal
