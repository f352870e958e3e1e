#pragma once
// Drawing aids of the slip layouts: boxes with a small caption and a value, memos,
// cut lines, and the compensation-part grid shared by the layouts that print one.
#include <QString>

#include "platform/report/report.h"

namespace boleto {

class TRUDaBoletoFCFortesFr;
class TRUDaTitulo;

// The next band printed for each title: the report's detail band first, then one
// sub-detail per further band, each printed once per title.
report::Band& NovaBanda(report::Report& r, double alturaMm);

// Draws on one band; positions in millimetres from the band's corner.
struct Desenho {
  report::Band& b;

  // A framed box: caption at the top, the returned value label under it.
  report::Label& caixa(double x, double y, double w, double h, const QString& titulo, double pt = 8,
                       Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter, bool negrito = false);
  report::Label& texto(double x, double y, double w, double h, const QString& t = {}, double pt = 8,
                       bool negrito = false, Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter);
  // Several lines in a fixed box (word-wrapped, top-aligned).
  report::Label& memo(double x, double y, double w, double h, double pt = 7);
  report::Image& imagem(double x, double y, double w, double h);
  report::Barcode& codigoBarras(double x, double y, double w, double h);
  report::Barcode& qrCode(double x, double y, double lado);
  // A dashed line across the band with a scissors sign.
  void linhaCorte(double y, double largura);
  // The bank logo, the bank code box and the digitable line of a slip's top row.
  struct Cabecalho {
    report::Image* logo;
    report::Label* codigoBanco;
    report::Label* linha;
  };
  Cabecalho cabecalho(double x, double y, double w);
};

// The boxes of a compensation part (or a payer's receipt on the same grid).
struct Ficha {
  Desenho::Cabecalho topo;
  report::Label *localPagamento, *vencimento, *beneficiario, *enderecoBeneficiario, *agenciaCodigo;
  report::Label *dataDocumento, *numeroDocumento, *especieDoc, *aceite, *dataProcessamento, *nossoNumero;
  report::Label *usoBanco, *cip, *carteira, *especie, *quantidade, *valor, *valorDocumento;
  report::Label *desconto, *deducoes, *moraMulta, *acrescimos, *valorCobrado;
  report::Label *instrucoes, *pagador, *enderecoPagador, *cpfCnpj, *codigoBaixa;
  report::Label *beneficiarioFinal, *enderecoBeneficiarioFinal, *autenticacao, *rotuloInstrucoes;
  report::Label* rotuloCip;
  report::Frame* caixaCip;
  report::Barcode* qr;
  report::Barcode* codigoBarras;  // null on a receipt
  double altura;                  // mm
};

struct OpcoesFicha {
  double x = 0, y = 0, largura = 203.2;
  double alturaInstrucoes = 33;
  bool codigoBarras = true;
  QString rotuloInstrucoes = QStringLiteral("Instruções (Texto de responsabilidade do beneficiário.)");
  QString rotuloAgencia = QStringLiteral("Agência / Código Beneficiário");
  QString autenticacao = QStringLiteral("Autenticação Mecânica - Ficha de Compensação");
};

Ficha MontarFicha(Desenho& d, const OpcoesFicha& o);
// Hides the CIP box of a compensation part unless the bank's collection type shows it.
void ValidarCIP(Ficha& f, bool visivel);

// The boxes of a delivery receipt's non-delivery reasons, from (x, y).
void MotivosNaoEntrega(Desenho& d, double x, double y, const QString& titulo);

}  // namespace boleto
