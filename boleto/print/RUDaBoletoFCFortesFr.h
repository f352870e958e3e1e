#pragma once
// The report form of one print job: the report of the chosen layout, the record loop
// over the component's titles and the field rules the layouts share.
#include <QImage>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "boleto/RUDaBoleto.h"
#include "boleto/print/RUDaBoletoFCFortes.h"

namespace report {
class Report;
class Barcode;
}  // namespace report

namespace boleto {

class TRUDaBoletoFCFortesFr {
 public:
  // FormCreate: links the front end, builds the report of its LayOut with its titles,
  // and scales it by NovaEscala over the screen's pixels per inch when AlterarEscalaPadrao.
  explicit TRUDaBoletoFCFortesFr(TRUDaBoletoFCFortes& owner);
  ~TRUDaBoletoFCFortesFr();

  report::Report& Relatorio() { return *relatorio_; }
  TRUDaBoletoFCFortes& FrontEnd() const { return fc_; }
  TRUDaBoleto& Boleto() const { return *fc_.RUDaBoleto; }
  TRUDaBancoClass& Banco() const { return Boleto().Banco().BancoClass(); }
  TRUDaTitulo& GetTitulo() const;

  int IndiceAtual = 0;
  std::vector<std::string> ListaMensagens;

  // --- field rules shared by the layouts ------------------------------------------
  std::string CodigoBanco() const;  // "001-9"; a digit above 9 prints "X"
  QImage LogoBanco() const;
  static QImage LogoEmpresa(const TRUDaTitulo& t);
  static std::string Data(const rtl::Date& d);  // a date never set prints 30/12/1899
  static std::string DataEmBranco(const rtl::Date& d);  // empty when never set
  static std::string Vencimento(const TRUDaTitulo& t) { return DataEmBranco(t.Vencimento()); }
  static std::string DataProcessamento(const TRUDaTitulo& t);  // today when never set
  static std::string Moeda(rtl::Decimal v);          // 1.234,56
  static std::string MoedaPositiva(rtl::Decimal v);  // empty when not positive
  static std::string MoedaRegional(rtl::Decimal v);  // the workstation's separators, empty when not positive
  static std::string Especie(const TRUDaTitulo& t);
  static std::string RotuloDocumento(TRUDaPessoa p);
  std::string RotuloDocumentoCedente() const;
  std::string LinhaCedente() const;
  static std::string FormatarCPFCNPJ(const std::string& numero);
  static std::string LinhaAvalista(const TRUDaSacado& s);
  static std::string EnderecoAvalista(const TRUDaSacado& s);
  // Logradouro,NumeroRes [Complemento ]Bairro, Cidade/UF CEP Fone: Telefone
  std::string EnderecoCedenteFone() const;
  static std::string EnderecoSacado(const TRUDaSacado& s);  // Logradouro Numero Complemento - Bairro, Cidade / UF - CEP
  void PreencherMensagens(TRUDaTitulo& t);
  std::string Orientacoes() const;  // the bank's orientation lines, one per line
  static std::string Linhas(const std::vector<std::string>& linhas);
  std::string NossoNumero(TRUDaTitulo& t) const;
  std::string CodigoCedente(TRUDaTitulo& t) const;
  std::string Carteira(TRUDaTitulo& t) const;
  std::string CodigoBarras(TRUDaTitulo& t) const;
  std::string LinhaDigitavel(TRUDaTitulo& t) const;
  static void DesenharQRCodePix(report::Barcode& imagem, TRUDaTitulo& t);
  // The CIP boxes print only for the Bradesco collection types.
  bool CIPVisivel() const;

 private:
  TRUDaBoletoFCFortes& fc_;
  std::unique_ptr<report::Report> relatorio_;
};

// Text of the report elements.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// The parcel box of the stubs: parcel and total as three digits ("001 / 012").
std::string TextoParcela(const TRUDaTitulo& t);

// The reports of the layouts, each built on the form.
void MontarLayoutBoleto(TRUDaBoletoFCFortesFr& fr, report::Report& r);
void MontarBoletoCarne(TRUDaBoletoFCFortesFr& fr, report::Report& r);
void MontarBoletoReciboTopo(TRUDaBoletoFCFortesFr& fr, report::Report& r);
void MontarLayoutCarneA5(TRUDaBoletoFCFortesFr& fr, report::Report& r);
void MontarLayoutFaturaDetal(TRUDaBoletoFCFortesFr& fr, report::Report& r);
void MontarLayoutServicos(TRUDaBoletoFCFortesFr& fr, report::Report& r);
void MontarLayoutTermica(TRUDaBoletoFCFortesFr& fr, report::Report& r);

}  // namespace boleto
