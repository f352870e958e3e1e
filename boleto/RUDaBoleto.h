#pragma once
// The bank slip component: holds the assignor, the titles and the bank object, writes
// CNAB remittance files (built in memory, saved at the end), reads return files, and
// reaches the print front end, the mail component and the online registration through
// the hooks that those layers fill.
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "boleto/RUDaArquivoRetorno.h"
#include "boleto/RUDaBanco.h"
#include "boleto/RUDaBoletoFCClass.h"
#include "boleto/RUDaBoletoRetornoWS.h"
#include "boleto/RUDaMail.h"
#include "boleto/RUDaTitulo.h"

namespace boleto {

struct TRUDaArquivos {
  bool LogRegistro = false;
  std::string PathGravarRegistro;
  std::function<void(const std::string& linha, bool& Tratado)> OnGravarLog;
  void Assign(const TRUDaArquivos& o) {
    LogRegistro = o.LogRegistro;
    PathGravarRegistro = o.PathGravarRegistro;
  }
};

struct TConfiguracoes {
  TRUDaArquivos Arquivos;
  TRUDaWebService WebService;
};

struct TRUDaOcorrenciaRemessa {
  TRUDaTipoOcorrencia Tipo = TRUDaTipoOcorrencia::toRemessaRegistrar;
  std::string Descricao;
};
using TRUDaOcorrenciasRemessa = std::vector<TRUDaOcorrenciaRemessa>;

// The online registration driver as the component sees it; the bank web-service layer
// supplies it through TRUDaBoleto::CriarBoletoWS.
class TBoletoWSDriver {
 public:
  virtual ~TBoletoWSDriver() = default;
  virtual bool Enviar() = 0;
  // The bank's answer code and message of the last exchange.
  virtual int CodRetorno() const = 0;
  virtual std::string Msg() const = 0;
};

class TRUDaBoleto {
 public:
  TRUDaBoleto();
  ~TRUDaBoleto();
  TRUDaBoleto(const TRUDaBoleto&) = delete;
  TRUDaBoleto& operator=(const TRUDaBoleto&) = delete;

  TRUDaBanco& Banco() { return *banco_; }
  TRUDaCedente& Cedente() { return *cedente_; }
  TListadeBoletos& ListadeBoletos() { return listadeBoletos_; }
  TListaRUDaBoletoRetornoWS& ListaConsultaRetornoWeb() { return listaConsultaRetornoWeb_; }
  TConfiguracoes& Configuracoes() { return configuracoes_; }

  // The front end and the mail component are linked, not owned.
  TRUDaBoletoFCClass* RUDaBoletoFC() const { return fc_; }
  void SetRUDaBoletoFC(TRUDaBoletoFCClass* fc);
  TRUDaMail* MAIL() const { return mail_; }
  // The link is cleared when the mail component is destroyed.
  void SetMAIL(TRUDaMail* mail);

  std::string DirArqRemessa;
  std::string DirArqRetorno;
  TRUDaLayoutRemessa LayoutRemessa = TRUDaLayoutRemessa::c400;
  bool ImprimirMensagemPadrao = true;
  std::string NomeArqRemessa;
  std::string NomeArqRetorno;
  int NumeroArquivo = 0;
  rtl::Date DataArquivo;
  rtl::Date DataCreditoLanc;
  bool LeCedenteRetorno = false;
  bool Homologacao = false;
  bool RemoveAcentosArqRemessa = false;
  bool LerNossoNumeroCompleto = false;
  std::string PrefixArqRemessa;
  // The clock of the remittance files (their date, time and default name); the system
  // clock when not set. A remittance reads it once for the whole file.
  std::function<rtl::DateTime()> Relogio;
  rtl::DateTime Agora() const { return Relogio ? Relogio() : rtl::DateTime::now(); }
  // Today by the same clock; the system's date is read at most once a second, and once
  // for a whole return file while it is read (it creates a title, dated today, per
  // detail).
  rtl::Date Hoje() const;
  std::function<void(std::string& token, rtl::DateTime& validade)> OnAntesAutenticar;
  std::function<void(const std::string& token, const rtl::DateTime& validade)> OnDepoisAutenticar;
  // Creates the online registration driver for this component (filled by the bank
  // web-service layer).
  std::function<std::unique_ptr<TBoletoWSDriver>(TRUDaBoleto&)> CriarBoletoWS;

  TRUDaTitulo& CriarTituloNaLista();
  TRUDaBoletoRetornoWS& CriarRetornoWebNaLista() { return listaConsultaRetornoWeb_.New(); }
  int TotalListaRetornoWeb() const { return listadeBoletos_.Count(); }
  TRUDaBoletoRetornoWS& GetListaRetornoWeb(int indice) { return listadeBoletos_[indice].RetornoWeb(); }

  void ChecarDadosObrigatorios();
  void AdicionarMensagensPadroes(TRUDaTitulo& Titulo, std::vector<std::string>& AStringList);

  // Remittance: the file name written.
  std::string GerarRemessa(int NumeroRemessa);
  std::string GerarRemessaStream(int NumeroRemessa, std::ostream& Stream);
  // Return: from the file NomeArqRetorno (in DirArqRetorno) or from a stream.
  void LerRetorno();
  void LerRetorno(std::istream& AStream);
  TRUDaTipoCobranca GetTipoCobranca(int NumeroBanco, const std::string& Carteira = "");

  // INI batch interface: `AIniBoletos` is the INI text itself or the name of an INI
  // file; applies the configuration, appends the titles and fills the online query
  // filter. True when any section other than [ARQUIVOS] was read.
  bool LerArqIni(const std::string& AIniBoletos);
  bool LerConfiguracao(const std::string& AIniBoletos) { return LerArqIni(AIniBoletos); }
  // The configuration and (unless SomenteConfig) the titles as INI text, starting from
  // the file NomeArquivo ("Retorno.ini" when empty) in DirIniRetorno when it exists;
  // that file is not changed. Secrets are written sealed.
  std::string GravarArqIni(const std::string& DirIniRetorno, const std::string& NomeArquivo,
                           bool SomenteConfig = false);
  // Saves the configuration as DirIniRetorno + NomeArquivo in the ANSI code page.
  bool GravarConfiguracao(const std::string& DirIniRetorno, const std::string& NomeArquivo);

  void Imprimir();
  void Imprimir(int AIndice);
  void Imprimir(std::ostream& AStream);
  void Imprimir(int AIndice, std::ostream& AStream);
  std::string GerarPDF();
  std::string GerarPDF(int AIndex);
  void GerarPDF(std::ostream& AStream);
  void GerarPDF(int AIndex, std::ostream& AStream);
  void GerarHTML();
  void GerarJPG();

  void EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                   const std::vector<std::string>* sMensagem = nullptr, bool EnviaPDF = true,
                   const std::vector<std::string>* sCC = nullptr,
                   const std::vector<std::string>* Anexos = nullptr);
  bool EnviarBoleto() { return Enviar(); }
  bool Enviar();
  TRUDaOcorrenciasRemessa GetOcorrenciasRemessa() const;

 private:
  TRUDaBoletoFCClass& FrontEnd();
  // The lines of a return file; ascii[i] tells whether line i is ASCII text.
  void LerRetornoLinhas(TArquivoRetorno linhas, const std::string& caminho);
  // The remittance file's bytes as the file holds them, handed to `gravar` a block at a
  // time as the records are made, each record checked for the layout's width (and the
  // file's name, known before the first block).
  void MontarRemessa(int NumeroRemessa, std::string& nomeArquivo, const std::function<void(const std::string&)>& gravar);

  TListadeBoletos listadeBoletos_;
  TListaRUDaBoletoRetornoWS listaConsultaRetornoWeb_;
  std::unique_ptr<TRUDaBanco> banco_;
  std::unique_ptr<TRUDaCedente> cedente_;
  TConfiguracoes configuracoes_;
  TRUDaBoletoFCClass* fc_ = nullptr;
  friend class TRUDaMail;  // clears mail_ when it is destroyed
  TRUDaMail* mail_ = nullptr;
  rtl::Date hojeDaLeitura_;  // today, while a return file is read (null otherwise)
};

}  // namespace boleto
