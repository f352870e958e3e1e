#pragma once
// TF_Ped, "Lancamento de Pedido": purchase orders on the purchase screen (the same header,
// item entry, checks and NF-e import), kept in tped/titemped. The list shows the purchase
// an order became; "&Gerar Compra" turns the selected order into a purchase after the
// notice (compras::GeraCompraDoPedido), and a converted order ("Já Gerada") is only
// viewed, printed and copied.
#include <functional>

#include "finance/compras/FCompra.h"

class TF_Ped : public TF_Compra {
  Q_OBJECT
 public:
  explicit TF_Ped(db::Connection& conn, QWidget* parent = nullptr);

  // The notice before a conversion (TF_MsgPedCompra unless a test says otherwise); true
  // when confirmed.
  std::function<bool()> ConfirmaGerarCompra;

  // "&Gerar Compra": the selected order becomes a purchase.
  void BotaoArmzenarNFeClick() override;

 protected:
  void Consulta() override;
  void Alterar() override;
  void Excluir() override;
  void trataBotoesProprios() override;

 private:
  struct Linha {
    compras::ChaveCompra chave;
    std::string docFiscal, numFiscal, edit;
    compras::Decimal total;
    bool gerado = false;
  };
  std::optional<Linha> linhaSelecionada();
  // The refusal of the selected order's lock for an alteration or deletion, shown; true
  // when refused.
  bool recusaBloqueio(const Linha& l);
  // The instalments of the conversion; nothing when the user gave it up.
  std::optional<std::vector<compras::Parcela>> parcelasDaConversao(const Linha& l);
};
